/*
 * Answers the device model by name, checking null pointers first, then the name, then a write,
 * then the buffer size; an unknown name therefore gives ENOENT even when a write was asked for.
 */
#include "Sysctl.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "DeviceDescription.h"

extern "C" int sysctlbyname(
    const char* name, void* oldValue, size_t* oldLength, void* newValue, size_t newLength)
{
    if (!name || !oldLength) {
        errno = EINVAL;
        return -1;
    }
    if (std::strcmp(name, "hw.machine")) {
        errno = ENOENT;
        return -1;
    }
    if (newValue || newLength) {
        errno = EPERM;
        return -1;
    }
    std::string model = device::current().model;
    // "iPhone7,2" has 9 characters, so 10 bytes are needed with the terminator.
    size_t needed = model.size() + 1;
    if (!oldValue) {
        *oldLength = needed;
        return 0;
    }
    if (*oldLength < needed) {
        errno = ENOMEM;
        return -1;
    }
    std::memcpy(oldValue, model.c_str(), needed);
    *oldLength = needed;
    return 0;
}
