/*
 * Keeps the Linux folder that stands for the device's "/" and maps device paths into it. One lock
 * guards the root for the whole process; the mapping works on the text alone and does not look at
 * the disk.
 */
#include "DeviceRoot.h"

#include <mutex>
#include <vector>

#include "NSString.h"

namespace foundation {
namespace {

struct RootState {
    std::mutex lock;
    std::string root;
};

RootState& state()
{
    // Never deleted, so the lock and the root stay usable while static objects are destroyed at
    // exit.
    static auto* s = new RootState;
    return *s;
}

} // namespace

void setDeviceRoot(const std::string& linuxPath)
{
    std::string root = linuxPath;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    std::lock_guard guard(state().lock);
    state().root = std::move(root);
}

std::string deviceRoot()
{
    std::lock_guard guard(state().lock);
    return state().root;
}

// With the root "/srv/dev", "/var//./mobile/../tmp/" gives "/srv/dev/var/tmp".
std::string resolveDevicePath(std::string_view devicePath)
{
    std::string root = deviceRoot();
    if (root.empty() || devicePath.empty() || devicePath.find('\0') != std::string_view::npos)
        return {};
    std::vector<std::string_view> components;
    while (!devicePath.empty()) {
        size_t slash = devicePath.find('/');
        std::string_view component = devicePath.substr(0, slash);
        devicePath.remove_prefix(slash == std::string_view::npos ? devicePath.size() : slash + 1);
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            // Climbing above the root gives an empty path: "/a/../../b" removes "a", then finds
            // nothing left to remove.
            if (components.empty())
                return {};
            components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::string path = root;
    for (auto component : components) {
        // Only the root "/" already ends in a slash here.
        if (path.back() != '/')
            path += '/';
        path += component;
    }
    return path;
}

} // namespace foundation

RefPtr<NSString> NSHomeDirectory()
{
    return NSString::create("/var/mobile");
}

RefPtr<NSString> NSTemporaryDirectory()
{
    return NSString::create("/tmp/");
}
