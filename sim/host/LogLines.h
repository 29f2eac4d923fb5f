#pragma once

// The lines of a log file on the device, read whatever is at its path: a
// FIFO, a device or a folder there reads as no lines, without waiting.

#include <string>
#include <vector>

namespace sim {

std::vector<std::string> readLogLines(const std::string& devicePath);

} // namespace sim
