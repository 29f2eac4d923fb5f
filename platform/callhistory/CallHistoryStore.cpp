/*
 * Opens, reads and changes the call history database, and acts as an empty history that cannot be
 * changed when the file is unusable. open() settles which of these applies and validate() prepares
 * the queries to the columns found. Readers hold m_lock and visit either all rows or those whose
 * digests differ from an earlier reading. Changes to calls go through write(), which runs one
 * transaction, tries again while another connection holds the store and counts the success; the
 * change is announced after the lock is released. changeCount() tells a reader whether reading
 * again is worthwhile.
 */
#include "CallHistoryStore.h"

#include <foundation/DeviceRoot.h>
#include <foundation/FileContents.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>
#include <foundation/SafeFileWrite.h>
#include <notify/CTCall.h>
#include <notify/CTTelephonyCenter.h>
#include <runtime/Log.h>
#include <sqlite/SQLiteDatabase.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>
#include <utility>

namespace callhistory {
namespace {

// As a device's iOS 8 store has it; Core Data numbers the entities from 1.
constexpr const char* schema = R"sql(
BEGIN;
CREATE TABLE ZCALLDBPROPERTIES (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZTIMER_ALL FLOAT,
    ZTIMER_INCOMING FLOAT, ZTIMER_LAST FLOAT, ZTIMER_LIFETIME FLOAT, ZTIMER_OUTGOING FLOAT);
CREATE TABLE ZCALLRECORD (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZANSWERED INTEGER,
    ZCALLTYPE INTEGER, ZDISCONNECTED_CAUSE INTEGER, ZFACE_TIME_DATA INTEGER, ZNUMBER_AVAILABILITY INTEGER,
    ZORIGINATED INTEGER, ZREAD INTEGER, ZDATE TIMESTAMP, ZDURATION FLOAT, ZDEVICE_ID VARCHAR,
    ZISO_COUNTRY_CODE VARCHAR, ZLOCATION VARCHAR, ZNAME VARCHAR, ZUNIQUE_ID VARCHAR UNIQUE, ZADDRESS BLOB);
CREATE INDEX ZCALLRECORD_ZDATE_INDEX ON ZCALLRECORD (ZDATE);
CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER);
INSERT INTO Z_PRIMARYKEY VALUES (1, 'CallDBProperties', 0, 0);
INSERT INTO Z_PRIMARYKEY VALUES (2, 'CallRecord', 0, 0);
CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB);
CREATE TABLE Z_MODELCACHE (Z_CONTENT BLOB);
COMMIT;
)sql";

// Must match the CallRecord row in the schema's Z_PRIMARYKEY: addCall finds the key counter by it
// and writes it into Z_ENT.
constexpr int64_t callRecordEntity = 2;

std::string makeUUID()
{
    static std::mutex lock;
    static std::mt19937_64 generator {std::random_device {}()};
    uint64_t high, low;
    {
        // The generator is shared by all threads; both halves are drawn under one lock because
        // drawing changes its state.
        std::lock_guard guard(lock);
        high = generator();
        low = generator();
    }
    // Only the top digit of the third group is replaced: a group ABCD becomes 4BCD.
    high = (high & ~0xf000ull) | 0x4000ull; // version 4
    low = (low & ~(0xc0ull << 56)) | (0x80ull << 56); // variant 1
    // 32 hex digits, 4 hyphens and the closing NUL.
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", unsigned(high >> 32),
        unsigned(high >> 16 & 0xffff), unsigned(high & 0xffff), unsigned(low >> 48),
        static_cast<unsigned long long>(low & 0xffffffffffffull));
    return text;
}

bool hasSQLiteHeader(const std::string& path)
{
    // The explicit length keeps the NUL that ends the header; built from the literal alone, the
    // view would stop at 15 characters.
    constexpr std::string_view magic("SQLite format 3\0", 16);
    auto header = foundation::readRegularFile(path, magic.size());
    return header && std::string_view(reinterpret_cast<const char*>(header->data()), header->size()) == magic;
}

} // namespace

// Never returns null. Without m_database the store reads as empty; with a database but without
// m_writable it can be read and refuses changes.
std::unique_ptr<CallHistoryStore> CallHistoryStore::open(const std::string& devicePath)
{
    std::unique_ptr<CallHistoryStore> store(new CallHistoryStore);
    store->m_devicePath = devicePath;
    std::string path = foundation::resolveDevicePath(devicePath);
    if (path.empty()) {
        rt::logLine("CallHistory: no device path for " + devicePath);
        return store;
    }
    std::error_code error;
    // SQLite opens the store by its path: its folders are made, and checked,
    // so that no link inside the root leads a write out of it.
    if (!foundation::openDeviceFolder(std::filesystem::path(devicePath).parent_path().string(), true)
             .isValid()) {
        rt::logLine(
            "CallHistory: " + devicePath + " cannot be reached inside the device; reading it as empty");
        return store;
    }
    // Anything at the path, a dangling link included, is the user's.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        store->m_database = sqlite::Database::open(path, sqlite::Database::Mode::Create);
        // validate() is needed for a new file too, since it builds the select and scan statements
        // that the readers use.
        if (store->m_database && store->createSchema() && store->validate() && store->addFunctions()) {
            store->m_writable = true;
            return store;
        }
        rt::logLine("CallHistory: cannot create the call history at " + devicePath);
        store->m_database = nullptr;
        return store;
    }
    // SQLite would take an empty file for a new database and write into it;
    // whatever is not already a database is the user's and stays untouched.
    if (!hasSQLiteHeader(path)) {
        rt::logLine("CallHistory: " + devicePath + " is not a call history store; reading it as empty");
        return store;
    }
    // Opened for reading first, so a database that turns out to be something else is recognised
    // before a writable connection to it exists.
    store->m_database = sqlite::Database::open(path, sqlite::Database::Mode::ReadOnly);
    if (!store->m_database || !store->validate()) {
        rt::logLine("CallHistory: " + devicePath + " cannot be read as a call history; reading it as empty");
        store->m_database = nullptr;
        return store;
    }
    // When this fails, for instance on a file without write permission, the read-only connection
    // stays in use.
    if (auto writable = sqlite::Database::open(path, sqlite::Database::Mode::ReadWrite)) {
        store->m_database = std::move(writable);
        store->m_writable = true;
    }
    // Functions belong to a connection, so this has to follow the possible switch to the writable
    // one.
    if (!store->addFunctions()) {
        rt::logLine("CallHistory: " + devicePath + " cannot be read as a call history; reading it as empty");
        store->m_database = nullptr;
        store->m_writable = false;
    }
    return store;
}

CallHistoryStore::~CallHistoryStore() = default;

bool CallHistoryStore::createSchema()
{
    if (!m_database->executeScript(schema))
        return false;
    // Core Data keeps the store's identity in a property list beside the model.
    std::string uuid = makeUUID();
    // The UUID goes into this property list and into the Z_UUID column below, and the two have to
    // agree.
    auto metadata = NSDictionary::create({{NSString::create("NSStoreType"), NSString::create("SQLite")},
        {NSString::create("NSStoreUUID"), NSString::create(uuid)},
        {NSString::create("NSPersistenceFrameworkVersion"), NSString::create("519")}});
    auto plist = PropertyList::serialize(metadata.get(), PropertyList::Format::Binary);
    sqlite::Statement insert(
        m_database->handle(), "INSERT INTO Z_METADATA (Z_VERSION, Z_UUID, Z_PLIST) VALUES (1, ?, ?)");
    insert.bind(1, uuid);
    if (plist)
        insert.bind(2, std::span<const uint8_t>(*plist));
    else
        insert.bindNull(2);
    return insert.run();
}

bool CallHistoryStore::validate()
{
    // Without these columns the table is not taken for a call history at all; the others may be
    // missing.
    if (!m_database->hasColumns("ZCALLRECORD",
            {"Z_PK", "ZANSWERED", "ZCALLTYPE", "ZORIGINATED", "ZDATE", "ZDURATION", "ZUNIQUE_ID",
                "ZADDRESS"}))
        return false;
    // Columns that an older or newer store may lack read as NULL; the names
    // come from this list only.
    std::string columns = "Z_PK, ZUNIQUE_ID, ZADDRESS, ZORIGINATED, ZANSWERED, ZCALLTYPE";
    std::string date = "NULL";
    for (const char* column : {"ZDISCONNECTED_CAUSE", "ZDURATION", "ZDATE", "ZREAD", "ZISO_COUNTRY_CODE",
             "ZLOCATION", "ZFACE_TIME_DATA"}) {
        std::string read = m_database->hasColumns("ZCALLRECORD", {column}) ? column : "NULL";
        if (std::string_view(column) == "ZDATE")
            date = read;
        columns += ", " + read;
    }
    // The column order fixes the indexes in readRows and storedValues: Z_PK is 0, ZDATE 8,
    // ZFACE_TIME_DATA 12. Z_PK settles equal dates, which forEachCallChangedSince repeats in its
    // own sort. The scan below names the date twice, first for the check of its type and then as a
    // value.
    m_selectCalls = "SELECT " + columns + " FROM ZCALLRECORD ORDER BY ZDATE DESC, Z_PK DESC";
    // A plain scan meets the rows in key order, which the pass checks.
    m_scanChanges
        = std::string("SELECT ") + callChangesFunction + "(" + date + ", " + columns + ") FROM ZCALLRECORD";
    return true;
}

bool CallHistoryStore::addFunctions()
{
    // SQLite keeps the address of m_scan, so a pass assigns into that member, and the store must
    // not move while the connection is open.
    return !m_database || addCallChangesFunction(m_database->handle(), &m_scan);
}

bool CallHistoryStore::isWritable()
{
    std::lock_guard guard(m_lock);
    return writableAndWhole();
}

bool CallHistoryStore::writableAndWhole()
{
    // Called with m_lock held. A store that is not writable skips the check, which also covers a
    // store without a database; after one finished check m_writable alone holds the answer.
    if (!m_writable || m_checkedWhole)
        return m_writable;
    // Every page, which reading does not need: a history of a million calls
    // takes half as long again as reading it, so it waits for a change.
    sqlite::Statement check(m_database->handle(), "PRAGMA quick_check(1)");
    bool whole = check.step() && check.text(0) == "ok";
    // A store another connection holds is not damaged: the write that
    // follows waits for it as for any busy store, and checks again.
    if (!whole && sqlite::isBusy(check.errorCode()))
        return true;
    m_checkedWhole = true;
    if (!whole) {
        // Lasts as long as this object: changes are refused from here on, while reading goes on
        // with the same connection.
        m_writable = false;
        if (!m_reportedReadError)
            rt::logLine(
                "CallHistory: " + m_devicePath + " is damaged; it is read as it is and never written");
        m_reportedReadError = true;
    }
    return m_writable;
}

std::vector<StoredCall> CallHistoryStore::calls()
{
    std::vector<StoredCall> calls;
    bool read = forEachCall([&](const CallRow& row) {
        auto copy = [](std::optional<std::string_view> text) {
            return text ? std::optional<std::string>(*text) : std::nullopt;
        };
        calls.push_back({row.primaryKey, std::string(row.uniqueId), copy(row.address), row.kind, row.date,
            row.read, copy(row.isoCountryCode), copy(row.location), row.dataUsage});
    });
    // Rows visited before an error are dropped, so a caller never gets part of a history; an empty
    // result can therefore also mean a failed reading.
    if (!read)
        calls.clear();
    return calls;
}

namespace {

// The row as the reader visits it; a row without a unique id is known by its
// key, spelt into keyText.
CallRow callRow(const StoredValues& values, std::string& keyText)
{
    CallRow row;
    row.primaryKey = values.primaryKey;
    if (values.uniqueId) {
        row.uniqueId = *values.uniqueId;
    } else {
        // A call with key 42 and no unique id is handed out as "42", which deleteCalls accepts in
        // return. The row only views keyText, so the text lasts until the next such row overwrites
        // it.
        keyText = std::to_string(row.primaryKey);
        row.uniqueId = keyText;
    }
    row.address = values.address;
    row.kind = callKindFromColumns(
        {values.originated, values.answered, values.callType, values.disconnectedCause, values.duration});
    row.date = values.date;
    // A store without the column, or with NULL in it, shows its calls as read.
    row.read = values.read.value_or(1);
    row.isoCountryCode = values.isoCountryCode;
    row.location = values.location;
    // addCall stores the placeholder for an empty location; turning it back into none here keeps
    // it from being shown as a place.
    if (row.location && (row.location->empty() || *row.location == locationNotFound))
        row.location.reset();
    row.dataUsage = values.dataUsage;
    return row;
}

} // namespace

// The visits run with m_lock held, so a slow one keeps other threads waiting, and the views in a
// row must be copied to outlive it. On failure some rows may already have been visited, and the
// caller has to discard them; seen is then left as it was.
bool CallHistoryStore::forEachCall(const std::function<void(const CallRow&)>& visit, CallsSeen* seen)
{
    std::lock_guard guard(m_lock);
    CallsSeen read;
    if (m_database) {
        auto select = m_database->kept(m_selectCalls);
        if (!readRows(*select, read, visit))
            return false;
    }
    if (seen)
        *seen = std::move(read);
    return true;
}

// False means that only a full reading will do, and leaves seen and gone untouched. On true with a
// database, gone holds the keys to drop, visit has received the rows to put in, and seen describes
// the table as it is now.
bool CallHistoryStore::forEachCallChangedSince(
    CallsSeen& seen, std::vector<int64_t>& gone, const std::function<void(const CallRow&)>& visit)
{
    std::lock_guard guard(m_lock);
    if (!m_database)
        return true;
    // The pass walks the seen rows by ascending, distinct keys; a reading that met a key twice
    // cannot be compared that way.
    if (!seen.complete)
        return false;
    m_scan = ChangeScan();
    m_scan.seen = &seen.rows;
    // A quarter of the rows, but at least 64: 1000 seen rows allow 250 changes, 100 rows allow 64
    // and not 25.
    m_scan.changeLimit = std::max<size_t>(64, seen.rows.size() / 4);
    m_scan.rows.reserve(seen.rows.size() + 64);
    bool found;
    {
        auto pass = m_database->kept(m_scanChanges);
        // The aggregate gives a single row. An error, the change limit included, gives none, and
        // NULL marks unusable findings.
        found = pass->step() && !pass->isNull(0);
    }
    // Taken out after the statement's scope has ended. The emptied member no longer points at the
    // caller's rows, which are replaced below.
    ChangeScan scan = std::exchange(m_scan, ChangeScan());
    if (!found)
        return false;
    // Newest first, as the full reading orders them.
    std::sort(scan.changed.begin(), scan.changed.end(), [](const auto& a, const auto& b) {
        // Of two calls with the same date, key 9 comes before key 7, as in the select.
        return a.date > b.date || (a.date == b.date && a.primaryKey > b.primaryKey);
    });
    // The digests are replaced only now that the pass has succeeded; after a failure the old ones
    // must still match the caller's records.
    seen.rows = std::move(scan.rows);
    gone = std::move(scan.gone);
    std::string keyText;
    for (const auto& changed : scan.changed)
        visit(callRow(view(changed), keyText));
    return true;
}

// Reads all rows of the select, gathers their digests into seen and leaves them sorted by key for
// a later pass. Called with m_lock held.
bool CallHistoryStore::readRows(
    sqlite::Statement& select, CallsSeen& seen, const std::function<void(const CallRow&)>& visit)
{
    std::string keyText;
    while (select.step()) {
        StoredValues values;
        values.primaryKey = select.integer(0);
        values.uniqueId = select.textView(1);
        values.address = select.textView(2);
        values.originated = select.integer(3);
        values.answered = select.integer(4);
        values.callType = select.integer(5);
        values.disconnectedCause = select.integer(6);
        values.duration = select.real(7);
        values.date = select.real(8);
        if (!select.isNull(9))
            values.read = select.integer(9);
        values.isoCountryCode = select.textView(10);
        values.location = select.textView(11);
        values.dataUsage = select.integer(12);
        // The digest is of the values before callRow adjusts them, such as the location
        // placeholder, because the scan digests the columns in that same form.
        seen.rows.push_back({values.primaryKey, rowDigest(values)});
        visit(callRow(values, keyText));
    }
    // step() ends the loop both after the last row and on an error; only this tells the two apart.
    if (!select.succeeded()) {
        reportReadError();
        return false;
    }
    auto byKey = [](const RowDigest& a, const RowDigest& b) { return a.primaryKey < b.primaryKey; };
    // Calls are mostly stored in the order they were made: newest first,
    // their keys are most often already in order backwards (or forwards, for
    // a store filled from the newest call back).
    if (!std::is_sorted(seen.rows.begin(), seen.rows.end(), byKey)) {
        // Keys 9, 7, 4 become 4, 7, 9 in linear time; the full sort is left for mixed orders.
        std::reverse(seen.rows.begin(), seen.rows.end());
        if (!std::is_sorted(seen.rows.begin(), seen.rows.end(), byKey))
            std::sort(seen.rows.begin(), seen.rows.end(), byKey);
    }
    // validate() checks column names only, so Z_PK need not be unique in a store made elsewhere.
    // In sorted rows equal keys are neighbours, and one such pair rules out later passes.
    seen.complete = std::adjacent_find(seen.rows.begin(), seen.rows.end(), [](const auto& a, const auto& b) {
        return a.primaryKey == b.primaryKey;
    }) == seen.rows.end();
    return true;
}

void CallHistoryStore::reportReadError()
{
    // Logged once for each store, so a history polled while unreadable does not fill the log. The
    // damage message shares the flag.
    if (!m_reportedReadError)
        rt::logLine("CallHistory: cannot read " + m_devicePath + ": " + m_database->lastError());
    m_reportedReadError = true;
}

int64_t CallHistoryStore::changeCount()
{
    std::lock_guard guard(m_lock);
    if (!m_database)
        return m_ownChanges;
    // data_version moves with commits of other connections; our own are counted.
    auto version = m_database->kept("PRAGMA data_version");
    // No real count is negative, so -1 stands apart from the values below.
    if (!version->step())
        return -1;
    // The upper half is SQLite's version and the lower half our own count: version 3 with 5 own
    // changes gives 3 * 2^32 + 5 = 12884901893.
    return (version->integer(0) << 32) + m_ownChanges;
}

// SQLite's code and message of what failed, taken when it failed.
struct CallHistoryStore::WriteFailure {
    int code {0};
    std::string message;
    // Returns false so that a step can be written as run() || failure.take(...). It has to come
    // before the ROLLBACK, which replaces the connection's last error.
    bool take(const sqlite::Statement& statement)
    {
        code = statement.errorCode();
        message = statement.errorMessage();
        return false;
    }
    bool take(const sqlite::Database& database)
    {
        code = database.lastErrorCode();
        message = database.lastError();
        return false;
    }
};

namespace {

// Between two tries of a write the store is free for this process's readers.
constexpr std::chrono::milliseconds writePause {50};

} // namespace

// The change runs inside an open transaction and may run several times, so it must not commit or
// gather results from one try to the next. Called without m_lock, which is taken anew for each
// try.
bool CallHistoryStore::write(
    const std::function<bool(sqlite::Database&, WriteFailure&)>& change, std::string* reason)
{
    auto giveUp = std::chrono::steady_clock::now() + writeWait;
    for (;;) {
        WriteFailure failure;
        {
            std::lock_guard guard(m_lock);
            // Tested in each try, since the lock was free in between and another thread's check
            // may have found damage.
            if (!m_writable) {
                if (reason)
                    *reason = "the call history cannot be changed";
                return false;
            }
            // Waiting happens between tries, with the store unlocked.
            m_database->setBusyTimeout(0);
            if (!writableAndWhole()) {
                // This way out needs the timeout back as well; otherwise later readings on the
                // connection would fail at once on a busy store.
                m_database->setBusyTimeout(sqlite::Database::busyTimeoutMilliseconds);
                if (reason)
                    *reason = "the call history is damaged";
                return false;
            }
            // IMMEDIATE takes the write lock at the start, so a busy store usually shows before
            // the change has done any work.
            bool done = (m_database->executeScript("BEGIN IMMEDIATE") || failure.take(*m_database))
                && change(*m_database, failure)
                && (m_database->executeScript("COMMIT") || failure.take(*m_database));
            // A failed BEGIN leaves nothing to roll back, and SQLite ends the transaction itself
            // on some errors; a COMMIT that met a busy store leaves it open.
            if (!done && m_database->inTransaction())
                m_database->executeScript("ROLLBACK");
            m_database->setBusyTimeout(sqlite::Database::busyTimeoutMilliseconds);
            if (done) {
                // Counted under the same lock as the commit, so changeCount() cannot run between
                // the two and miss the change.
                ++m_ownChanges;
                return true;
            }
        }
        // Only a busy store is tried again. The deadline is tested after a try, so there is at
        // least one, and a failure 10 ms before it still gets another about 40 ms past it.
        if (!sqlite::isBusy(failure.code) || std::chrono::steady_clock::now() >= giveUp) {
            if (reason)
                *reason = failure.message;
            return false;
        }
        std::this_thread::sleep_for(writePause);
    }
}

std::string CallHistoryStore::addCall(const NewCall& call, std::string* reason)
{
    // Made before the transaction, so repeated tries insert the same id. The caller gets this id,
    // or an empty string on failure.
    std::string uniqueId = makeUUID();
    std::string why;
    bool added = write(
        [&](sqlite::Database& database, WriteFailure& failure) {
            // Core Data hands out primary keys from Z_PRIMARYKEY, never reusing one.
            sqlite::Statement next(database.handle(),
                "UPDATE Z_PRIMARYKEY SET Z_MAX = MAX(Z_MAX, (SELECT COALESCE(MAX(Z_PK), 0) FROM "
                "ZCALLRECORD)) + 1 WHERE Z_ENT = ? RETURNING Z_MAX");
            // The larger of counter and table wins: Z_MAX 7 with highest key 9 gives 10, and Z_MAX
            // 12 with highest key 9 gives 13, so the key of a deleted call does not come back.
            next.bind(1, callRecordEntity);
            bool haveKey = next.step();
            int64_t primaryKey = haveKey ? next.integer(0) : 0;
            // Tested before haveKey: a failed update gives no row either, and its own error must
            // be reported so that a busy store is tried again.
            if (!next.run())
                return failure.take(next);
            if (!haveKey) {
                failure.message = "the store keeps no key for call records";
                return false;
            }
            CallColumns columns = columnsForCall(call.direction, call.callType, call.duration);
            sqlite::Statement insert(database.handle(),
                "INSERT INTO ZCALLRECORD (Z_PK, Z_ENT, Z_OPT, ZANSWERED, ZCALLTYPE, ZDISCONNECTED_CAUSE, "
                "ZFACE_TIME_DATA, ZNUMBER_AVAILABILITY, ZORIGINATED, ZREAD, ZDATE, ZDURATION, "
                "ZISO_COUNTRY_CODE, ZLOCATION, ZUNIQUE_ID, ZADDRESS) "
                "VALUES (?, ?, 1, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)");
            // There are 14 values for 16 columns, since Z_OPT and ZNUMBER_AVAILABILITY are written
            // into the statement. Value 8 is ZREAD: 0 for a missed call, 1 for the other
            // directions.
            insert.bind(1, primaryKey)
                .bind(2, callRecordEntity)
                .bind(3, columns.answered)
                .bind(4, columns.callType)
                .bind(5, columns.disconnectedCause)
                .bind(6, call.dataUsage)
                .bind(7, columns.originated)
                .bind(8, int64_t(call.direction != CallDirection::Missed))
                .bind(9, call.date)
                .bind(10, columns.duration)
                .bind(11, call.isoCountryCode)
                .bind(12,
                    call.location.empty() ? std::string_view(locationNotFound)
                                          : std::string_view(call.location))
                .bind(13, uniqueId)
                .bind(14, call.address);
            return insert.run() || failure.take(insert);
        },
        &why);
    if (!added) {
        // The store keeps what it had; the call is lost, so say so.
        rt::logLine("CallHistory: cannot record a call in " + m_devicePath + ": " + why);
        if (reason)
            *reason = why;
        return {};
    }
    // A recorded call is one that has ended: the telephony centre tells its
    // end before the history's change.
    CTCallPostEnded(call.date);
    // write() has released m_lock by now, so a listener that reads at once finds the call
    // committed and the store free of this thread.
    announceChange();
    return uniqueId;
}

// A key without a row is no failure: the statement deletes nothing, and the empty change is still
// counted and announced.
bool CallHistoryStore::deleteCall(int64_t primaryKey, std::string* reason)
{
    bool changed = write(
        [&](sqlite::Database& database, WriteFailure& failure) {
            sqlite::Statement remove(database.handle(), "DELETE FROM ZCALLRECORD WHERE Z_PK = ?");
            remove.bind(1, primaryKey);
            return remove.run() || failure.take(remove);
        },
        reason);
    if (changed)
        announceChange();
    return changed;
}

// One transaction for the whole list: an error at one id undoes the deletions before it. Ids that
// match nothing are passed over, and an empty list succeeds.
bool CallHistoryStore::deleteCalls(const std::vector<std::string>& uniqueIds, std::string* reason)
{
    bool changed = write(
        [&](sqlite::Database& database, WriteFailure& failure) {
            sqlite::Statement byId(database.handle(), "DELETE FROM ZCALLRECORD WHERE ZUNIQUE_ID = ?");
            // The NULL test keeps a number from deleting a call that has an id of its own: "42"
            // removes the call with key 42 only when callRow would have called it that.
            sqlite::Statement byKey(
                database.handle(), "DELETE FROM ZCALLRECORD WHERE Z_PK = ? AND ZUNIQUE_ID IS NULL");
            for (const std::string& id : uniqueIds) {
                byId.bind(1, id);
                if (!byId.run())
                    return failure.take(byId);
                // SQLite refuses to bind to a statement that has run and was not reset, so both
                // are reset before the next id.
                byId.reset();
                int64_t key = 0;
                auto [end, problem] = std::from_chars(id.data(), id.data() + id.size(), key);
                // Only the exact spelling of a key counts: "12AB" stops before its end, and "042"
                // parses as 42 but is spelt "42" again, so neither is taken for a key.
                if (problem != std::errc() || end != id.data() + id.size() || std::to_string(key) != id)
                    continue;
                byKey.bind(1, key);
                if (!byKey.run())
                    return failure.take(byKey);
                byKey.reset();
            }
            return true;
        },
        reason);
    if (changed)
        announceChange();
    return changed;
}

bool CallHistoryStore::deleteAllCalls(std::string* reason)
{
    bool changed = write(
        [](sqlite::Database& database, WriteFailure& failure) {
            // Z_PRIMARYKEY is left alone, so calls added afterwards go on from the old counter.
            sqlite::Statement remove(database.handle(), "DELETE FROM ZCALLRECORD");
            return remove.run() || failure.take(remove);
        },
        reason);
    if (changed)
        announceChange();
    return changed;
}

bool CallHistoryStore::flush()
{
    std::lock_guard guard(m_lock);
    // False for a store that is missing, read-only or damaged; the first flush may therefore run
    // the full page check.
    if (!writableAndWhole())
        return false;
    // Every change is its own committed transaction, synced by SQLite; a
    // store in WAL mode also gets its log written back.
    sqlite::Statement mode(m_database->handle(), "PRAGMA journal_mode");
    if (mode.step() && mode.text(0) == "wal") {
        sqlite::Statement checkpoint(m_database->handle(), "PRAGMA wal_checkpoint(FULL)");
        return checkpoint.run();
    }
    return true;
}

void CallHistoryStore::announceChange()
{
    // Reached only after write() has returned true, so a refused change sends listeners nothing.
    CTTelephonyCenterPostNotification(NSString::create(databaseChangedNotification).get(), nullptr);
}

} // namespace callhistory
