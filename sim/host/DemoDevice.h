#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// One file of the embedded demo device, by its path inside the device root.
struct DemoFile {
    const char* path;
    std::string_view contents;
};

const std::vector<DemoFile>& demoFiles();

// Lays out a device root from the demo device: creates its folders and the
// files that are missing. Files already there are the device's own and are
// never overwritten. False when the root cannot be written.
bool installDemoDevice(const std::filesystem::path& root);

// Makes this process's device the one at the root (relative to the working
// folder), laid out from the demo device where it lacks files, as the tools
// that change a device from a process of their own do. False, with the
// reason, when the root cannot be written.
bool openDemoDevice(const std::filesystem::path& deviceRoot, std::string* error);

// Empty when the root's device.plist is a device description; otherwise the
// reason, for the person who made the root.
std::string deviceDescriptionProblem(const std::filesystem::path& root);

} // namespace sim
