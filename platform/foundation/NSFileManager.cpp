#include "NSFileManager.h"

#include <runtime/ProcessWide.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "DeviceRoot.h"
#include "NSArray.h"
#include "NSString.h"

namespace {

// The Linux path of a device path argument; empty when it is not a string
// or does not resolve inside the device root.
std::string resolvedPath(const NSObject* path)
{
    auto* string = dynamic_cast<const NSString*>(path);
    return string ? string->fileSystemPath() : std::string();
}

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
    if (real.empty())
        return fail(error, ENOENT);
    std::error_code code;
    // Without intermediates, anything already there is an error; with them,
    // only something that is not a folder.
    if (withIntermediateDirectories)
        std::filesystem::create_directories(real, code);
    else if (!std::filesystem::create_directory(real, code) && !code)
        code = std::make_error_code(std::errc::file_exists);
    if (!code && !std::filesystem::is_directory(real, code) && !code)
        code = std::make_error_code(std::errc::file_exists);
    return code ? fail(error, code.value()) : true;
}

bool NSFileManager::removeItemAtPath(const NSObject* path, RefPtr<NSError>* error)
{
    std::string real = resolvedPath(path);
    std::error_code code;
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
    for (auto it = std::filesystem::directory_iterator(real, code);
         !code && it != std::filesystem::directory_iterator(); it.increment(code))
        names.push_back(it->path().filename().string());
    if (code) {
        fail(error, code.value());
        return nullptr;
    }
    std::sort(names.begin(), names.end());
    NSArray::Objects objects;
    for (auto& name : names)
        objects.push_back(NSString::create(name));
    return NSArray::create(std::move(objects));
}
