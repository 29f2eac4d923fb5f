#include "DemoDevice.h"

#include <cerrno>

#include <foundation/DeviceRoot.h>
#include <foundation/FileContents.h>
#include <foundation/NSDictionary.h>
#include <foundation/PropertyList.h>
#include <foundation/SafeFileWrite.h>
#include <system/DeviceDescription.h>

namespace sim {

bool installDemoDevice(const std::filesystem::path& root)
{
    // The root is the caller's to name; what is below it is written as every file is.
    std::error_code error;
    std::filesystem::create_directories(root, error);
    for (const DemoFile& file : demoFiles()) {
        std::filesystem::path path(file.path);
        // Placeholders only carry their folder into the embedded device.
        if (path.filename() == ".keep") {
            if (!std::filesystem::is_directory(root / path.parent_path(), error)
                && !foundation::openFolderBelow(root.string(), path.parent_path().string(), true).isValid())
                return false;
            continue;
        }
        // What is there already, a link (even a dangling one) included, is the
        // device's own and stays.
        if (std::filesystem::exists(std::filesystem::symlink_status(root / path, error)))
            continue;
        auto bytes = std::span(reinterpret_cast<const uint8_t*>(file.contents.data()), file.contents.size());
        if (!foundation::writeFileBelow(root.string(), file.path, bytes, {.replace = false})
            && errno != EEXIST)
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
