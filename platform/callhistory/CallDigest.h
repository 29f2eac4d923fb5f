#pragma once

// Fingerprints of the stored calls, so that a reader can tell cheaply which
// calls changed since it read them. A row's digest is of the values a reader
// takes from it, converted as it takes them: a reader keeps the digest of
// each row it read, by key; a pass of SQLite over the table, in key order,
// compares each row's digest with the one kept and keeps the values of the
// rows that are new or changed. Nothing else is read twice.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace callhistory {

// A row's columns as a reader takes them, in the order it selects them;
// Text is a view into the row, or a copy that outlives it.
template <typename Text> struct StoredColumns {
    int64_t primaryKey {0};
    std::optional<Text> uniqueId;
    std::optional<Text> address;
    int64_t originated {0};
    int64_t answered {0};
    int64_t callType {0};
    int64_t disconnectedCause {0};
    double duration {0};
    double date {0};
    std::optional<int64_t> read;
    std::optional<Text> isoCountryCode;
    std::optional<Text> location;
    int64_t dataUsage {0};
};
using StoredValues = StoredColumns<std::string_view>;
using StoredValuesCopy = StoredColumns<std::string>;
inline constexpr int storedValueCount = 13;

StoredValues view(const StoredValuesCopy&);
uint64_t rowDigest(const StoredValues&);

struct RowDigest {
    int64_t primaryKey {0};
    uint64_t digest {0};
};

// One pass's findings against the rows a reading saw (by key).
struct ChangeScan {
    const std::vector<RowDigest>* seen {nullptr};
    // Past this many new or changed rows the pass stops: reading all is cheaper.
    size_t changeLimit {0};

    size_t nextSeen {0};
    std::vector<RowDigest> rows; // now, by key
    std::vector<StoredValuesCopy> changed; // new, or not as seen
    std::vector<int64_t> gone; // keys seen whose rows are gone or changed, ascending
    bool dateOtherThanDouble {false};
    bool keysOutOfOrder {false};
};

// callChanges(date, value, ...), an aggregate over the table in key order,
// the values as StoredColumns orders them: fills the connection's scan, and
// answers NULL when the findings cannot stand for a full reading (a date that
// is no number a double holds exactly, where SQLite's order by date is not a
// double's; keys out of order), an error past the scan's change limit.
inline constexpr const char* callChangesFunction = "callChanges";
// The scan lives as long as the connection; false when SQLite refuses.
bool addCallChangesFunction(sqlite3*, ChangeScan*);

} // namespace callhistory
