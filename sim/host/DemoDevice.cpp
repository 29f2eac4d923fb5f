/*
 * Prepares a folder to act as a device and checks its description. openDemoDevice makes the root,
 * has the missing demo files filled in, and then points this process at it.
 */
#include "DemoDevice.h"

#include <fstream>

#include <foundation/DeviceRoot.h>
#include <foundation/FileContents.h>
#include <foundation/NSDictionary.h>
#include <foundation/PropertyList.h>
#include <system/DeviceDescription.h>

namespace sim {

// Can be run again on the same root, since existing files are skipped. It stops at the first
// failure and leaves the files written so far in place.
bool installDemoDevice(const std::filesystem::path& root)
{
    std::error_code error;
    for (const DemoFile& file : demoFiles()) {
        std::filesystem::path target = root / file.path;
        std::filesystem::create_directories(target.parent_path(), error);
        if (error)
            return false;
        // Placeholders only carry their folder into the embedded device. A
        // link, even a dangling one, is the device's own: writing through it
        // would create a file outside the root.
        if (target.filename() == ".keep"
            || std::filesystem::exists(std::filesystem::symlink_status(target, error)))
            continue;
        std::ofstream out(target, std::ios::binary);
        out.write(file.contents.data(), std::streamsize(file.contents.size()));
        if (!out)
            return false;
    }
    return true;
}

bool openDemoDevice(const std::filesystem::path& deviceRoot, std::string* error)
{
    std::error_code fileError;
    // Made absolute so that a later change of working folder does not move the device root.
    std::filesystem::path root = std::filesystem::absolute(deviceRoot, fileError);
    if (!fileError)
        std::filesystem::create_directories(root, fileError);
    if (fileError || !installDemoDevice(root)) {
        *error = "cannot lay out the device root at " + deviceRoot.string();
        return false;
    }
    // The root is set before the reload, so that the device description is reloaded with the new
    // root in place.
    foundation::setDeviceRoot(root.string());
    device::reload();
    return true;
}

std::string deviceDescriptionProblem(const std::filesystem::path& root)
{
    // relative_path drops a leading slash; joining an absolute path with / would discard the root.
    std::filesystem::path path = root / std::filesystem::path(device::deviceDescriptionPath).relative_path();
    auto contents = foundation::readRegularFile(path.string());
    if (!contents)
        return path.string() + " is not a regular file";
    // One test covers contents that do not parse and a property list whose top level is something
    // other than a dictionary.
    if (!dynamicDowncast<NSDictionary>(PropertyList::parse(*contents)))
        return path.string() + " is not a device description (a property list dictionary)";
    return {};
}

} // namespace sim
