#pragma once

// The platform's system-information read by name, with its C calling
// convention: ask with a null buffer for the length (terminator included),
// then read into a buffer of that length. glibc declares no sysctlbyname, so
// this one is a plain global C function. Known names: "hw.machine" (the
// device model, such as "iPhone7,2"). An unknown name fails with -1 and
// errno ENOENT, a buffer too small with ENOMEM, a write with EPERM.

#include <cstddef>

extern "C" int sysctlbyname(
    const char* name, void* oldValue, size_t* oldLength, void* newValue, size_t newLength);
