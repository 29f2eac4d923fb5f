#include "SystemResources.h"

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
    std::error_code error;
    for (const DemoFile& file : systemResourceFiles()) {
        std::filesystem::path target = root / file.path;
        if (hasContents(target, file.contents))
            continue;
        std::filesystem::create_directories(target.parent_path(), error);
        if (error)
            return false;
        // By rename, so that a process reading the old file sees it whole.
        std::filesystem::path temporary = target;
        temporary += ".installing";
        // Whatever is at the temporary name, a link included, goes first:
        // the file is never written through one.
        std::filesystem::remove(temporary, error);
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(file.contents.data(), std::streamsize(file.contents.size()));
            if (!out)
                return false;
        }
        std::filesystem::rename(temporary, target, error);
        if (error)
            return false;
    }
    return true;
}

} // namespace sim
