#pragma once

// A fingerprint of the stored calls that SQLite computes where it reads the
// rows, so a reader can tell cheaply whether the calls it read last time are
// still there, every value as it was: each row's digest covers the type and
// bytes of the values the reader selects, and the digest of many rows is the
// sum of theirs (wrapping), so rows added since a reading add theirs to it.

#include <cstdint>

struct sqlite3;

namespace callhistory {

// callRowDigest(value, ...): the row's digest, as an integer.
inline constexpr const char* callRowDigestFunction = "callRowDigest";
// callsDigest(date, value, ...), an aggregate: the sum of the rows' digests of
// the values (the date included), or NULL when a date is no number that a
// double holds exactly, where SQLite's order by date is not a double's.
inline constexpr const char* callsDigestFunction = "callsDigest";

// Defines both on a connection; false when SQLite refuses.
bool addCallDigestFunctions(sqlite3*);

} // namespace callhistory
