#pragma once

// The platform's scalar types as a 64-bit device has them.

#include <climits>

using NSInteger = long;
using NSUInteger = unsigned long;
using NSTimeInterval = double;

inline constexpr NSInteger NSIntegerMax = LONG_MAX;
inline constexpr NSInteger NSNotFound = NSIntegerMax;

enum NSComparisonResult : NSInteger {
    NSOrderedAscending = -1,
    NSOrderedSame = 0,
    NSOrderedDescending = 1,
};
