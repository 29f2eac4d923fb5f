#include "PreferenceDomain.h"

#include <foundation/DeviceRoot.h>
#include <foundation/FileContents.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSLog.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>
#include <foundation/SafeFileWrite.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace preferences {

RefPtr<NSString> domainPath(std::string_view domain)
{
    if (domain.empty() || domain == "." || domain == ".." || domain.find('/') != std::string_view::npos
        || domain.find('\0') != std::string_view::npos)
        return nullptr;
    return NSHomeDirectory()
        ->appendingPathComponent("Library/Preferences")
        ->appendingPathComponent(std::string(domain) + ".plist");
}

RefPtr<NSObject> readValue(std::string_view domain, std::string_view key)
{
    auto path = domainPath(domain);
    auto dictionary = path ? dynamicDowncast<NSDictionary>(PropertyList::read(path->utf8())) : nullptr;
    return dictionary ? dictionary->get(key) : nullptr;
}

namespace {

// The file is about to be replaced by one that holds a single key; what it
// held may be the user's (a file cut short by a full disk, one written by
// hand), so a copy is kept. Only a regular file with something in it: a link
// is replaced without touching what it points to, and a folder is not replaced.
bool keepUnreadableFile(const std::string& devicePath)
{
    std::string file = foundation::resolveDevicePath(devicePath);
    std::error_code error;
    auto status = std::filesystem::symlink_status(file, error);
    if (file.empty() || !std::filesystem::is_regular_file(status)
        || std::filesystem::file_size(file, error) == 0)
        return true;
    auto contents = foundation::readRegularFile(file, SIZE_MAX, foundation::FollowLinks::No);
    std::string root = foundation::deviceRoot();
    constexpr int attempts = 100;
    for (int n = 0; contents && n < attempts; ++n) {
        std::string suffix = n ? ".unreadable-" + std::to_string(n) : ".unreadable";
        // A copy kept earlier is never replaced.
        if (foundation::writeFileBelow(
                root, file.substr(root.size()) + suffix, *contents, {.replace = false})) {
            NSLog("Preferences %s could not be read; kept as %s%s before replacing it", devicePath.c_str(),
                devicePath.c_str(), suffix.c_str());
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    NSLog("Preferences %s could not be read and no copy of it could be kept; it is left as it is",
        devicePath.c_str());
    return false;
}

} // namespace

bool writeValue(std::string_view domain, std::string_view key, NSObject* value)
{
    auto path = domainPath(domain);
    if (!path || key.empty() || !value)
        return false;
    auto existing = dynamicDowncast<NSDictionary>(PropertyList::read(path->utf8()));
    if (!existing && !keepUnreadableFile(path->utf8()))
        return false;
    RefPtr<NSMutableDictionary> dictionary
        = existing ? existing->mutableCopy() : NSMutableDictionary::create();
    dictionary->set(key, value);
    return PropertyList::write(dictionary.get(), path->utf8(), PropertyList::Format::Binary, true);
}

} // namespace preferences
