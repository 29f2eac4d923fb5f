#pragma once

// A device root per history size, filled once with calls that cycle through a
// hundred parties, a few of them contacts, for the benchmarks that load the
// call history.

#include <benchmark/benchmark.h>

#include <addressbook/ABAddressBookStore.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/DeviceRoot.h>
#include <system/DeviceDescription.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <sqlite3.h>
#include <string>

#include "BenchRoot.h"

inline std::string deviceWithCalls(int64_t count)
{
    static std::map<int64_t, std::string> roots;
    auto& root = roots[count];
    if (!root.empty()) {
        foundation::setDeviceRoot(root);
        return root;
    }
    root = benchRoot(std::to_string(count)).string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    foundation::setDeviceRoot(root);
    device::DeviceDescription description;
    description.model = "iPhone7,2";
    description.locale = "en_US";
    device::setCurrent(description);
    auto book = addressbook::ABAddressBookStore::openForWriting();
    for (int i = 0; i < 10; ++i) {
        int64_t person = book->addPerson("Person", std::to_string(i), "");
        book->addValue(
            person, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-01" + std::to_string(10 + i));
    }
    callhistory::CallHistoryStore::open();
    sqlite3* database = nullptr;
    sqlite3_open(foundation::resolveDevicePath(callhistory::callHistoryPath).c_str(), &database);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(database,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO ZCALLRECORD (Z_ENT, Z_OPT, ZANSWERED, ZCALLTYPE, ZORIGINATED, ZREAD, ZDATE, ZDURATION, "
        "ZISO_COUNTRY_CODE, ZLOCATION, ZUNIQUE_ID, ZADDRESS) SELECT 2, 1, i % 3 != 0, 1, i % 2, 1, i * 60.0, "
        "(i % 7) * 30.0, 'us', '<<RecentsNumberLocationNotFound>>', 'U-' || i, '(415) 555-01' || (10 + i % "
        "100) "
        "FROM n",
        -1, &insert, nullptr);
    sqlite3_bind_int64(insert, 1, count);
    sqlite3_step(insert);
    sqlite3_finalize(insert);
    sqlite3_close(database);
    return root;
}

// Another program's writes to the history: one that marks a call read or
// unread, and one that records a new call. Either way a manager finds the
// changed row in one pass over the history and reads it alone.
class HistoryToucher {
public:
    explicit HistoryToucher(const std::string& path) { sqlite3_open(path.c_str(), &m_database); }
    ~HistoryToucher() { sqlite3_close(m_database); }
    bool touch()
    {
        return sqlite3_exec(m_database,
                   "UPDATE ZCALLRECORD SET ZREAD = 1 - ZREAD WHERE Z_PK = (SELECT max(Z_PK) FROM "
                   "ZCALLRECORD)",
                   nullptr, nullptr, nullptr)
            == SQLITE_OK;
    }
    bool addCall()
    {
        return sqlite3_exec(m_database,
                   "INSERT INTO ZCALLRECORD (Z_ENT, Z_OPT, ZANSWERED, ZCALLTYPE, ZORIGINATED, ZREAD, ZDATE, "
                   "ZDURATION, ZISO_COUNTRY_CODE, ZLOCATION, ZUNIQUE_ID, ZADDRESS) SELECT 2, 1, 1, 1, 0, 1, "
                   "max(ZDATE) + 60, 30, 'us', '<<RecentsNumberLocationNotFound>>', 'N-' || (max(Z_PK) + 1), "
                   "'(415) 555-01' || (10 + (max(Z_PK) + 1) % 100) FROM ZCALLRECORD",
                   nullptr, nullptr, nullptr)
            == SQLITE_OK;
    }

    // Takes the newest call away again, so that the next addCall records
    // the same call anew.
    bool removeNewestCall()
    {
        return sqlite3_exec(m_database,
                   "DELETE FROM ZCALLRECORD WHERE Z_PK = (SELECT max(Z_PK) FROM ZCALLRECORD)", nullptr,
                   nullptr, nullptr)
            == SQLITE_OK;
    }

private:
    sqlite3* m_database {nullptr};
};

// The columns the platform reads of every call, in its order, and how it
// reads each: as an integer, a real or a text (a blob's bytes for a blob).
inline constexpr const char* callColumns = "Z_PK, ZUNIQUE_ID, ZADDRESS, ZORIGINATED, ZANSWERED, ZCALLTYPE, "
                                           "ZDISCONNECTED_CAUSE, ZDURATION, ZDATE, ZREAD, ZISO_COUNTRY_CODE, "
                                           "ZLOCATION, ZFACE_TIME_DATA";
enum class ColumnKind { Integer, Real, Text };
inline constexpr ColumnKind callColumnKinds[] = {ColumnKind::Integer, ColumnKind::Text, ColumnKind::Text,
    ColumnKind::Integer, ColumnKind::Integer, ColumnKind::Integer, ColumnKind::Integer, ColumnKind::Real,
    ColumnKind::Real, ColumnKind::Integer, ColumnKind::Text, ColumnKind::Text, ColumnKind::Integer};
inline constexpr int callColumnCount = int(std::size(callColumnKinds));

// The two readings the manager makes on its open connection. The full one
// steps through every row, newest first through the date index. The pass
// that looks for what changed is one statement over the table in key order
// whose aggregate function is handed the date and every column of each row;
// bare, the function reads each value and does nothing with it.
enum class Reading { NewestFirst, KeyOrderPass };

inline std::string readingQuery(Reading reading)
{
    if (reading == Reading::KeyOrderPass)
        return std::string("SELECT bareRows(ZDATE, ") + callColumns + ") FROM ZCALLRECORD";
    return std::string("SELECT ") + callColumns + " FROM ZCALLRECORD ORDER BY ZDATE DESC, Z_PK DESC";
}

// What any reader of the rows does at least: each value read out as the
// platform reads it.
inline void readValue(sqlite3_stmt* row, int column, ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer:
        benchmark::DoNotOptimize(sqlite3_column_int64(row, column));
        break;
    case ColumnKind::Real:
        benchmark::DoNotOptimize(sqlite3_column_double(row, column));
        break;
    case ColumnKind::Text: {
        int type = sqlite3_column_type(row, column);
        if (type == SQLITE_NULL)
            break;
        const void* bytes
            = type == SQLITE_BLOB ? sqlite3_column_blob(row, column) : sqlite3_column_text(row, column);
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(sqlite3_column_bytes(row, column));
        break;
    }
    }
}

inline void readValue(sqlite3_value* value, ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer:
        benchmark::DoNotOptimize(sqlite3_value_int64(value));
        break;
    case ColumnKind::Real:
        benchmark::DoNotOptimize(sqlite3_value_double(value));
        break;
    case ColumnKind::Text: {
        int type = sqlite3_value_type(value);
        if (type == SQLITE_NULL)
            break;
        const void* bytes = type == SQLITE_BLOB ? sqlite3_value_blob(value) : sqlite3_value_text(value);
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(sqlite3_value_bytes(value));
        break;
    }
    }
}

// The rows the statement meets, newest first, each value read.
inline int64_t readRows(sqlite3_stmt* select)
{
    int64_t rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int column = 0; column < callColumnCount; ++column)
            readValue(select, column, callColumnKinds[column]);
        ++rows;
    }
    sqlite3_reset(select);
    return rows;
}

// The pass's aggregate: reads the date and each column of a row, counts the rows.
inline void bareRowsStep(sqlite3_context* context, int, sqlite3_value** values)
{
    auto* rows = static_cast<int64_t*>(sqlite3_aggregate_context(context, sizeof(int64_t)));
    readValue(values[0], ColumnKind::Real);
    for (int column = 0; column < callColumnCount; ++column)
        readValue(values[1 + column], callColumnKinds[column]);
    if (rows)
        ++*rows;
}

inline void bareRowsFinal(sqlite3_context* context)
{
    auto* rows = static_cast<int64_t*>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, rows ? *rows : 0);
}

// A connection opened as the platform opens its stores: without SQLite's own
// mutex, the connection being used by one thread at a time.
inline sqlite3* openStore(const std::string& path)
{
    sqlite3* database = nullptr;
    sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_create_function_v2(database, "bareRows", 1 + callColumnCount, SQLITE_UTF8 | SQLITE_DIRECTONLY,
        nullptr, nullptr, bareRowsStep, bareRowsFinal, nullptr);
    return database;
}

// The floor under a reading on an open connection, as the manager keeps it:
// its statement compiled once, reset after each use, and the store's change
// checked first (PRAGMA data_version, kept too).
class KeptReading {
public:
    KeptReading(const std::string& path, Reading reading)
        : m_reading(reading)
        , m_database(openStore(path))
    {
        sqlite3_prepare_v3(
            m_database, readingQuery(reading).c_str(), -1, SQLITE_PREPARE_PERSISTENT, &m_select, nullptr);
        sqlite3_prepare_v3(
            m_database, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &m_version, nullptr);
    }
    ~KeptReading()
    {
        sqlite3_finalize(m_select);
        sqlite3_finalize(m_version);
        sqlite3_close(m_database);
    }
    KeptReading(const KeptReading&) = delete;
    KeptReading& operator=(const KeptReading&) = delete;

    int64_t dataVersion()
    {
        int64_t version = sqlite3_step(m_version) == SQLITE_ROW ? sqlite3_column_int64(m_version, 0) : -1;
        sqlite3_reset(m_version);
        return version;
    }
    // The rows read; -1 when the statement could not be compiled.
    int64_t read()
    {
        if (!m_select)
            return -1;
        benchmark::DoNotOptimize(dataVersion());
        if (m_reading == Reading::NewestFirst)
            return readRows(m_select);
        int64_t rows = sqlite3_step(m_select) == SQLITE_ROW ? sqlite3_column_int64(m_select, 0) : -1;
        sqlite3_reset(m_select);
        return rows;
    }

private:
    Reading m_reading;
    sqlite3* m_database {nullptr};
    sqlite3_stmt* m_select {nullptr};
    sqlite3_stmt* m_version {nullptr};
};

// A new connection's full reading: open, compile, read newest first, close,
// as a new manager does (which also checks the store before it reads).
inline int64_t openAndReadNewestFirst(const std::string& path)
{
    sqlite3* database = openStore(path);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(database, readingQuery(Reading::NewestFirst).c_str(), -1, &select, nullptr);
    int64_t rows = select ? readRows(select) : -1;
    sqlite3_finalize(select);
    sqlite3_close(database);
    return rows;
}

// Another program's save of the address book (the Contacts app's): the file
// changes, which makes a manager read every call again and look its callers
// up anew.
inline bool changeAddressBook()
{
    sqlite3* database = nullptr;
    std::string path = foundation::resolveDevicePath(addressbook::addressBookPath);
    bool changed = sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(database, "UPDATE ABPerson SET Note = coalesce(Note, 0) + 1 WHERE ROWID = 1", nullptr,
               nullptr, nullptr)
            == SQLITE_OK
        && sqlite3_changes(database) == 1;
    sqlite3_close(database);
    return changed;
}
