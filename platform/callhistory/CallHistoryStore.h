#pragma once

// The device's call history in its own format: the Core Data SQLite store
// "/var/mobile/Library/CallHistoryDB/CallHistory.storedata", table
// ZCALLRECORD. A store copied from a device, with columns and tables this
// code does not know, reads as it would there. Safe to use from several
// threads; each store has one connection.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CallDigest.h"
#include "CallStatusMapping.h"

namespace sqlite {
class Database;
class Statement;
} // namespace sqlite

namespace callhistory {

inline constexpr const char* callHistoryPath = "/var/mobile/Library/CallHistoryDB/CallHistory.storedata";
inline constexpr const char* databaseChangedNotification = "kCallHistoryDatabaseChangedNotification";
// Posted on the Darwin centre once the address book has changed: the names
// and labels of the history's parties may have too.
inline constexpr const char* addressBookChangedInternalNotification
    = "kCallHistoryAddressBookChangedInternalNotification";
// The domain of the errors a refused change gives (CHManager).
inline constexpr const char* errorDomain = "CallHistoryErrorDomain";
// ZLOCATION's way of saying that the number has no known place.
inline constexpr const char* locationNotFound = "<<RecentsNumberLocationNotFound>>";

struct StoredCall {
    int64_t primaryKey {0};
    std::string uniqueId;
    std::optional<std::string> address;
    CallKind kind;
    double date {0}; // seconds since 2001-01-01
    bool read {true};
    std::optional<std::string> isoCountryCode;
    std::optional<std::string> location; // nil for none
    int64_t dataUsage {0}; // bytes
};

// A stored call as the scan meets it: the texts point into the row being
// read and last until the visit returns.
struct CallRow {
    int64_t primaryKey {0};
    std::string_view uniqueId;
    std::optional<std::string_view> address;
    CallKind kind;
    double date {0}; // seconds since 2001-01-01
    bool read {true};
    std::optional<std::string_view> isoCountryCode;
    std::optional<std::string_view> location; // nil for none
    int64_t dataUsage {0}; // bytes
};

// What a reading saw of the calls: each row's digest, by key, so that the
// next reading can tell which calls changed.
struct CallsSeen {
    std::vector<RowDigest> rows; // CallDigest.h
    // False when keys repeat (a store whose Z_PK is no key): then only a
    // full reading tells.
    bool complete {true};
};

struct NewCall {
    std::string address;
    CallDirection direction {CallDirection::Incoming};
    uint32_t callType {callTypePhone};
    double duration {0};
    double date {0}; // seconds since 2001-01-01
    std::string isoCountryCode {"us"};
    std::string location;
    int64_t dataUsage {0};
};

class CallHistoryStore {
public:
    // Opens the store at a device path, creating it when the device has none.
    // A file that is not a readable call history (empty, truncated, corrupt,
    // another format) opens as an empty history that cannot change, with one
    // log line; it is never written to. A store is checked whole before this
    // connection first changes it, and one found damaged is never written.
    static std::unique_ptr<CallHistoryStore> open(const std::string& devicePath = callHistoryPath);
    ~CallHistoryStore();

    bool isWritable();
    // Newest first; empty when there are none or the store cannot be read.
    std::vector<StoredCall> calls();
    // Visits every call, newest first, without copying a row; false (after
    // any number of visits, which the caller then drops) when the store
    // cannot be read. What it read is told in `seen`.
    bool forEachCall(const std::function<void(const CallRow&)>&, CallsSeen* seen = nullptr);
    // Tells what changed since a reading that saw `seen`, from one pass over
    // the table: `gone` gets the keys of the calls seen that are no longer
    // there as they were, ascending, and the calls added or changed are
    // visited, newest first, when their dates are plain numbers, so that
    // they fall into place by date and key; `seen` is brought up to date.
    // False, visiting nothing, when only a full reading tells (more changes
    // than that costs, dates of other kinds, an error).
    bool forEachCallChangedSince(
        CallsSeen& seen, std::vector<int64_t>& gone, const std::function<void(const CallRow&)>&);
    // Changes whenever this or any other connection, in any process, changed
    // the store; -1 when the store does not answer (another connection holds it).
    int64_t changeCount();

    // Each change posts databaseChangedNotification on the telephony centre;
    // an added call first posts its end as a call-status change (CTCall.h).
    // A change is one transaction. While another connection, in any process,
    // holds the store, it is tried again for up to writeWait, the store free
    // for this process's readers between tries; on failure nothing changed
    // and `reason` (when given) says why, in SQLite's words.
    static constexpr std::chrono::milliseconds writeWait {5000};
    // The new call's unique id, empty on failure.
    std::string addCall(const NewCall&, std::string* reason = nullptr);
    bool deleteCall(int64_t primaryKey, std::string* reason = nullptr);
    // The calls with these unique ids; a call stored without one is known
    // by its key, as the readers spell it. Ids that name no call are no failure.
    bool deleteCalls(const std::vector<std::string>& uniqueIds, std::string* reason = nullptr);
    bool deleteAllCalls(std::string* reason = nullptr);
    // Makes every change so far durable.
    bool flush();

private:
    CallHistoryStore() = default;
    bool createSchema();
    bool validate();
    bool addFunctions();
    bool readRows(sqlite::Statement&, CallsSeen&, const std::function<void(const CallRow&)>&);
    // Under m_lock.
    bool writableAndWhole();
    void reportReadError();
    void announceChange();
    struct WriteFailure;
    // Runs `change` inside a write transaction, as the changes above describe;
    // `change` tells what failed.
    bool write(const std::function<bool(sqlite::Database&, WriteFailure&)>& change, std::string* reason);

    std::mutex m_lock;
    std::unique_ptr<sqlite::Database> m_database;
    std::string m_devicePath;
    std::string m_selectCalls;
    std::string m_scanChanges;
    // What the connection's pass finds; under m_lock.
    ChangeScan m_scan;
    bool m_writable {false};
    bool m_checkedWhole {false};
    bool m_reportedReadError {false};
    int64_t m_ownChanges {0};
};

} // namespace callhistory
