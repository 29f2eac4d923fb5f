#include "DemoDevice.h"

#include <fstream>

namespace sim {

bool installDemoDevice(const std::filesystem::path& root)
{
    std::error_code error;
    for (const DemoFile& file : demoFiles()) {
        std::filesystem::path target = root / file.path;
        std::filesystem::create_directories(target.parent_path(), error);
        if (error)
            return false;
        // Placeholders only carry their folder into the embedded device.
        if (target.filename() == ".keep" || std::filesystem::exists(target))
            continue;
        std::ofstream out(target, std::ios::binary);
        out.write(file.contents.data(), std::streamsize(file.contents.size()));
        if (!out)
            return false;
    }
    return true;
}

} // namespace sim
