#pragma once

// Whole-file reads and writes by device path. An atomic write goes to a
// temporary file in the same folder, is flushed to the disk, then renamed over
// the target, so readers see the old contents or the new, never a part; when
// it fails the old file is left as it was.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace foundation {

// Nothing when the path does not resolve or is not a readable regular file.
std::optional<std::vector<uint8_t>> readFileContents(const std::string& devicePath);
bool writeFileContents(const std::string& devicePath, std::span<const uint8_t>, bool atomically);

} // namespace foundation
