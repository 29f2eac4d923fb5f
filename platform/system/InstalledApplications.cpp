#include "InstalledApplications.h"

#include <algorithm>
#include <filesystem>

#include <foundation/DeviceRoot.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>

namespace device {

std::vector<InstalledApplication> installedApplications()
{
    std::vector<InstalledApplication> applications;
    std::string folder = foundation::resolveDevicePath("/Applications");
    if (folder.empty())
        return applications;
    std::error_code error;
    // With an error code passed, a folder that cannot be opened gives an empty range, and so an
    // empty list, instead of an exception.
    for (auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".app")
            continue;
        // The host folder is used only for listing. From the file name a device path such as
        // "/Applications/Notes.app" is built, which serves both to read Info.plist and as the
        // reported path.
        std::string path = "/Applications/" + entry.path().filename().string();
        auto info = dynamicDowncast<NSDictionary>(PropertyList::read(path + "/Info.plist"));
        auto identifier = info ? info->get<NSString>("CFBundleIdentifier") : nullptr;
        if (identifier && !identifier->utf8().empty())
            applications.push_back({identifier->utf8(), path});
    }
    // Directory order is the file system's; keep answers stable.
    std::sort(applications.begin(), applications.end(), [](auto& a, auto& b) { return a.path < b.path; });
    return applications;
}

bool writeInstallationList()
{
    auto user = NSMutableDictionary::create();
    for (auto& application : installedApplications()) {
        auto entry = NSMutableDictionary::create();
        entry->set("Container", NSString::create(application.path).get());
        entry->set("CFBundleIdentifier", NSString::create(application.bundleIdentifier).get());
        entry->set("ApplicationType", NSString::create("System").get());
        user->set(application.bundleIdentifier, entry.get());
    }
    auto list = NSMutableDictionary::create();
    list->set("User", user.get());
    // The write makes the folder, never through a link out of the root.
    return PropertyList::write(list.get(), installationListPath, PropertyList::Format::Binary, true);
}

} // namespace device
