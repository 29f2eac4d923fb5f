#pragma once

// The platform's time of a wall-clock time at a known offset from UTC,
// worked out by the C library, apart from the code under test.

#include <foundation/Clock.h>
#include <foundation/FoundationTypes.h>

#include <ctime>

inline NSTimeInterval wallClock(
    int year, int month, int day, int hour, int minute, int second, int utcOffsetHours)
{
    std::tm time {};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return static_cast<NSTimeInterval>(timegm(&time)) - utcOffsetHours * 3600.0
        - foundation::referenceDateSince1970;
}

// Offsets of the two zones the tests use, in 2026.
inline constexpr int newYorkWinter = -5;
inline constexpr int newYorkSummer = -4;
inline constexpr int berlinWinter = 1;
inline constexpr int berlinSummer = 2;
