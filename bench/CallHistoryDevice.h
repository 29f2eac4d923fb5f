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
// unread (which makes a manager read the whole history again), and one that
// records a new call (which a manager reads alone).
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

private:
    sqlite3* m_database {nullptr};
};

// Every column the platform reads, every row, newest first, each value read
// out as its type: the floor under any load on an open connection.
inline int64_t scanCallRecords(sqlite3* database)
{
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(database,
        "SELECT Z_PK, ZUNIQUE_ID, ZADDRESS, ZORIGINATED, ZANSWERED, ZCALLTYPE, ZDISCONNECTED_CAUSE, "
        "ZDURATION, ZDATE, ZREAD, ZISO_COUNTRY_CODE, ZLOCATION, ZFACE_TIME_DATA FROM ZCALLRECORD ORDER BY "
        "ZDATE DESC, Z_PK DESC",
        -1, &select, nullptr);
    int64_t rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int column = 0; column < 13; ++column) {
            switch (sqlite3_column_type(select, column)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(select, column));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(select, column));
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const unsigned char* text = sqlite3_column_text(select, column);
                benchmark::DoNotOptimize(text);
                benchmark::DoNotOptimize(sqlite3_column_bytes(select, column));
                break;
            }
            default:
                break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(select);
    return rows;
}

// The same, opening the file first, as a new manager does.
inline int64_t scanCallRecords(const std::string& path)
{
    sqlite3* database = nullptr;
    sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
    int64_t rows = scanCallRecords(database);
    sqlite3_close(database);
    return rows;
}
