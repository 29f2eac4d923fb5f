#pragma once

// How the code-injection platform picks the plug-ins of a process: every
// library in the device's Library/MobileSubstrate/DynamicLibraries whose filter
// property list (same name, ".plist") lists the process's bundle identifier
// under Filter → Bundles is loaded with dlopen, which runs its load-time
// initialiser. A library is loaded at most once per process.

#include <string>
#include <vector>

namespace substrate {

inline constexpr const char* pluginFolder = "/Library/MobileSubstrate/DynamicLibraries";

struct LoadedPlugin {
    std::string name; // file name without extension, e.g. "TLVelmora"
    std::string devicePath;
};

// Loads the plug-ins that name the bundle identifier, in file-name order.
// A library that cannot be loaded is logged and skipped.
std::vector<LoadedPlugin> loadPlugins(const std::string& bundleIdentifier);

// Whether the filter at this device path lists the bundle identifier.
bool filterMatches(const std::string& filterDevicePath, const std::string& bundleIdentifier);

} // namespace substrate
