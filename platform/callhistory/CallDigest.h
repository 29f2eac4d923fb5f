#pragma once

// A fingerprint of the stored calls, so that a reader can tell cheaply
// whether the calls it read last time are still there as it read them. A
// row's digest is of the values a reader takes from it, converted as it
// takes them; the digest of many rows is the sum of theirs (wrapping), so
// the rows added since a reading add theirs to it. A reader sums the rows it
// reads; SQLite sums the whole table where it reads the rows, with an
// aggregate defined on the store's connection.

#include <cstdint>
#include <optional>
#include <string_view>

struct sqlite3;

namespace callhistory {

// A row's columns as a reader takes them, in the order it selects them.
struct StoredValues {
    int64_t primaryKey {0};
    std::optional<std::string_view> uniqueId;
    std::optional<std::string_view> address;
    int64_t originated {0};
    int64_t answered {0};
    int64_t callType {0};
    int64_t disconnectedCause {0};
    double duration {0};
    double date {0};
    std::optional<int64_t> read;
    std::optional<std::string_view> isoCountryCode;
    std::optional<std::string_view> location;
    int64_t dataUsage {0};
};
inline constexpr int storedValueCount = 13;

uint64_t rowDigest(const StoredValues&);

// callsDigest(date, value, ...), the values as StoredValues orders them: the
// sum of the rows' digests, or NULL when a date is no number that a double
// holds exactly (SQLite's order by such dates is not a double's).
inline constexpr const char* callsDigestFunction = "callsDigest";
// False when SQLite refuses.
bool addCallsDigestFunction(sqlite3*);

} // namespace callhistory
