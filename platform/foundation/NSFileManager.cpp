#include "NSFileManager.h"

#include <runtime/ProcessWide.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "DeviceRoot.h"
#include "NSArray.h"
#include "NSString.h"
#include "SafeFileWrite.h"

namespace {

// The Linux path of a device path argument; empty when it is not a string
// or does not resolve inside the device root.
std::string resolvedPath(const NSObject* path)
{
    auto* string = dynamic_cast<const NSString*>(path);
    return string ? string->fileSystemPath() : std::string();
}

// Returns false so that a bool method can report and leave in one statement; methods that answer
// an object call it and then return nil themselves.
bool fail(RefPtr<NSError>* error, int errorNumber)
{
    NSError::report(error, NSError::posix(errorNumber));
    return false;
}

} // namespace

VM_DEFINE_CLASS(NSFileManager)

void NSFileManager::registerClass(rt::ClassBuilder<NSFileManager>& b)
{
    b.classMethod<&NSFileManager::defaultManager>("defaultManager");
    b.method<&NSFileManager::fileExistsAtPath>("fileExistsAtPath:");
    b.method<&NSFileManager::createDirectoryAtPath>(
        "createDirectoryAtPath:withIntermediateDirectories:attributes:error:");
    b.method<&NSFileManager::removeItemAtPath>("removeItemAtPath:error:");
    b.method<&NSFileManager::contentsOfDirectoryAtPath>("contentsOfDirectoryAtPath:error:");
}

RefPtr<NSFileManager> NSFileManager::defaultManager(Class)
{
    static constinit rt::ProcessWide<RefPtr<NSFileManager>> shared;
    return shared.get([] { return make<NSFileManager>(); });
}

// A path that cannot be examined counts as absent. Symbolic links are followed, so a link to a
// missing target answers false.
bool NSFileManager::fileExistsAtPath(const NSObject* path) const
{
    std::string real = resolvedPath(path);
    std::error_code error;
    return !real.empty() && std::filesystem::exists(real, error);
}

bool NSFileManager::createDirectoryAtPath(
    const NSObject* path, bool withIntermediateDirectories, const NSObject*, RefPtr<NSError>* error)
{
    std::string real = resolvedPath(path);
    std::string root = foundation::deviceRoot();
    if (real.empty() || !real.starts_with(root))
        return fail(error, ENOENT);
    // Folder by folder below the device root, never through a link, as files
    // are written: nothing planted inside the device leads a folder out of it.
    std::string_view inside = std::string_view(real).substr(root.size());
    if (withIntermediateDirectories) {
        if (foundation::openFolderBelow(root, inside, true).isValid())
            return true;
        // Something that is not a folder at the path itself is in the way.
        int reason = errno;
        std::error_code code;
        auto status = std::filesystem::symlink_status(real, code);
        return fail(error,
            !code && std::filesystem::exists(status) && !std::filesystem::is_directory(status) ? EEXIST
                                                                                               : reason);
    }
    // Without intermediates, anything already there is an error.
    std::filesystem::path relative(inside);
    if (relative.filename().empty())
        return fail(error, EEXIST);
    auto parent = foundation::openFolderBelow(root, relative.parent_path().string(), false);
    if (!parent.isValid())
        return fail(error, errno);
    return ::mkdirat(parent.get(), relative.filename().c_str(), 0755) == 0 ? true : fail(error, errno);
}

bool NSFileManager::removeItemAtPath(const NSObject* path, RefPtr<NSError>* error)
{
    std::string real = resolvedPath(path);
    std::error_code code;
    // The link itself is examined, not its target, so a dangling symbolic link still counts as
    // present and can be removed.
    if (real.empty() || !std::filesystem::exists(std::filesystem::symlink_status(real, code)))
        return fail(error, ENOENT);
    // The device itself cannot be removed, as on the device.
    if (real == foundation::deviceRoot())
        return fail(error, EPERM);
    std::filesystem::remove_all(real, code);
    return code ? fail(error, code.value()) : true;
}

RefPtr<NSArray> NSFileManager::contentsOfDirectoryAtPath(const NSObject* path, RefPtr<NSError>* error) const
{
    std::string real = resolvedPath(path);
    if (real.empty()) {
        fail(error, ENOENT);
        return nullptr;
    }
    std::error_code code;
    std::vector<std::string> names;
    // Advancing with increment(code) instead of ++ keeps a read error from throwing. An error ends
    // the loop, and the names gathered so far are discarded below.
    for (auto it = std::filesystem::directory_iterator(real, code);
         !code && it != std::filesystem::directory_iterator(); it.increment(code))
        names.push_back(it->path().filename().string());
    if (code) {
        fail(error, code.value());
        return nullptr;
    }
    // Directory order is unspecified, so sorting makes the result stable. The comparison is by
    // byte: "B" comes before "a".
    std::sort(names.begin(), names.end());
    NSArray::Objects objects;
    for (auto& name : names)
        objects.push_back(NSString::create(name));
    return NSArray::create(std::move(objects));
}
