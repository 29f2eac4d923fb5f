#pragma once

// The C notify call: posts a Darwin notification by name, with the same
// effect as posting it to the Darwin notify centre.

#include <cstdint>

inline constexpr uint32_t NOTIFY_STATUS_OK = 0;
inline constexpr uint32_t NOTIFY_STATUS_INVALID_NAME = 1;
inline constexpr uint32_t NOTIFY_STATUS_FAILED = 1000000;

// OK whether or not anyone observes the name; INVALID_NAME for a null name or
// one that is not 1 to 1024 bytes of UTF-8 without NUL; FAILED when no device
// root is set.
uint32_t notify_post(const char* name);
