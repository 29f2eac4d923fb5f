#pragma once

// The system content of our own (resources/: the Phone and FaceTime apps, the
// UI and address-book frameworks), embedded in the simulator and laid into
// every device root at boot. Unlike the demo device's files these belong to
// the system, so a file that differs from the embedded one is replaced.

#include <filesystem>
#include <vector>

#include "DemoDevice.h"

namespace sim {

// By device path, as DemoFile.
const std::vector<DemoFile>& systemResourceFiles();

// False when a file cannot be written.
bool installSystemResources(const std::filesystem::path& root);

} // namespace sim
