#pragma once

// The applications installed on the device: every "/Applications/<Name>.app"
// whose Info.plist names a CFBundleIdentifier. Before iOS 8 the platform
// also keeps the installation list, a property list in the mobile user's
// caches: {"User": {bundle identifier: {"Container": path, ...}}}; the
// simulator writes it for such devices.

#include <string>
#include <vector>

namespace device {

struct InstalledApplication {
    std::string bundleIdentifier;
    std::string path; // device path of the .app folder
};

inline constexpr const char* installationListPath
    = "/var/mobile/Library/Caches/com.apple.mobile.installation.plist";

std::vector<InstalledApplication> installedApplications();
// Writes the installation list for the applications installed now; false
// when it cannot be written.
bool writeInstallationList();

} // namespace device
