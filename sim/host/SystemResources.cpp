#include "SystemResources.h"

#include <foundation/SafeFileWrite.h>

#include <fstream>
#include <iterator>

namespace sim {
namespace {

bool hasContents(const std::filesystem::path& path, std::string_view contents)
{
    std::error_code error;
    if (std::filesystem::file_size(path, error) != contents.size() || error)
        return false;
    std::ifstream file(path, std::ios::binary);
    return std::equal(contents.begin(), contents.end(), std::istreambuf_iterator<char>(file));
}

} // namespace

bool installSystemResources(const std::filesystem::path& root)
{
    // The root is the caller's to name; what is below it is written as every file is.
    std::error_code error;
    std::filesystem::create_directories(root, error);
    for (const DemoFile& file : systemResourceFiles()) {
        if (hasContents(root / file.path, file.contents))
            continue;
        // Renamed into place, so that a process reading the old file sees it whole.
        auto bytes = std::span(reinterpret_cast<const uint8_t*>(file.contents.data()), file.contents.size());
        if (!foundation::writeFileBelow(root.string(), file.path, bytes))
            return false;
    }
    return true;
}

} // namespace sim
