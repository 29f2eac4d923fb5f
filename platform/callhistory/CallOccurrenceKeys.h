#pragma once

// The keys of a call occurrence: one dictionary per stored call that a
// record stands for. A missing value reads as 0.

namespace callhistory {

inline constexpr const char* kCHCallOccurrenceUniqueIdKey = "kCHCallOccurrenceUniqueIdKey"; // string
inline constexpr const char* kCHCallOccurrenceDateKey = "kCHCallOccurrenceDateKey"; // date
inline constexpr const char* kCHCallOccurrenceCallStatusKey = "kCHCallOccurrenceCallStatusKey"; // integer
inline constexpr const char* kCHCallOccurrenceDurationKey = "kCHCallOccurrenceDurationKey"; // seconds
inline constexpr const char* kCHCallOccurrenceCallTypeKey = "kCHCallOccurrenceCallTypeKey"; // integer
inline constexpr const char* kCHCallOccurrenceDataUsageKey = "kCHCallOccurrenceDataUsageKey"; // bytes

} // namespace callhistory

using callhistory::kCHCallOccurrenceCallStatusKey;
using callhistory::kCHCallOccurrenceCallTypeKey;
using callhistory::kCHCallOccurrenceDataUsageKey;
using callhistory::kCHCallOccurrenceDateKey;
using callhistory::kCHCallOccurrenceDurationKey;
using callhistory::kCHCallOccurrenceUniqueIdKey;
