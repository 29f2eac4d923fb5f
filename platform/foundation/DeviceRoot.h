#pragma once

// Every simulated process has a device root: a Linux folder that stands for
// the device's "/". Platform file APIs take device paths and resolve them
// here; a path that would climb above the root resolves to nothing, so the
// operation fails instead of touching the host.

#include <string>
#include <string_view>

#include <runtime/RefPtr.h>

class NSString;

namespace foundation {

void setDeviceRoot(const std::string& linuxPath);
std::string deviceRoot();
// "<root>/<path>" with "." and ".." taken out; empty when no root is set, or
// the path is empty, holds a NUL, or climbs above the root.
std::string resolveDevicePath(std::string_view devicePath);

} // namespace foundation

// Device paths.
RefPtr<NSString> NSHomeDirectory();
RefPtr<NSString> NSTemporaryDirectory();
