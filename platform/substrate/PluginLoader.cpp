/*
 * Loads into this process the plug-in libraries meant for one bundle identifier: loadPlugins sorts
 * the folder's library names, asks filterMatches about each and opens the matches. A library that
 * cannot be opened is logged and left out of the result, and the others still load.
 */
#include "PluginLoader.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>

#include <foundation/DeviceRoot.h>
#include <foundation/NSArray.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>
#include <runtime/Log.h>

namespace substrate {

// A filter that does not read as a dictionary, or has no Bundles list, matches nothing, so a
// library without its property list is not loaded. One equal entry is enough.
bool filterMatches(const std::string& filterDevicePath, const std::string& bundleIdentifier)
{
    auto filter = dynamicDowncast<NSDictionary>(PropertyList::read(filterDevicePath));
    if (!filter)
        return false;
    auto conditions = filter->get<NSDictionary>("Filter");
    auto bundles = conditions ? conditions->get<NSArray>("Bundles") : nullptr;
    if (!bundles)
        return false;
    return std::any_of(bundles->begin(), bundles->end(), [&](const RefPtr<NSObject>& entry) {
        auto name = dynamicDowncast<const NSString>(entry.get());
        return name && name->utf8() == bundleIdentifier;
    });
}

std::vector<LoadedPlugin> loadPlugins(const std::string& bundleIdentifier)
{
    std::vector<LoadedPlugin> loaded;
    std::string folder = foundation::resolveDevicePath(pluginFolder);
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return loaded;

    std::vector<std::string> libraries;
    for (auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".so" || entry.path().extension() == ".dylib")
            libraries.push_back(entry.path().filename().string());
    }
    // A directory lists its entries in no set order; sorting fixes the load order.
    std::sort(libraries.begin(), libraries.end());

    for (const std::string& file : libraries) {
        // Example.dylib gives the name Example and the filter Example.plist.
        std::string name = std::filesystem::path(file).stem().string();
        std::string devicePath = std::string(pluginFolder) + "/" + file;
        if (!filterMatches(std::string(pluginFolder) + "/" + name + ".plist", bundleIdentifier))
            continue;
        // Global symbols, so that the plug-in's classes and the host's are one runtime.
        if (!dlopen(foundation::resolveDevicePath(devicePath).c_str(), RTLD_NOW | RTLD_GLOBAL)) {
            // dlerror clears its message when read, so it is called once and kept.
            const char* reason = dlerror();
            rt::logLine("MS:Error: " + devicePath + ": " + (reason ? reason : "cannot be loaded"));
            continue;
        }
        loaded.push_back({name, devicePath});
    }
    return loaded;
}

} // namespace substrate
