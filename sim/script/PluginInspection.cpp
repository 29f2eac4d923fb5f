#include "PluginInspection.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>

namespace sim::script {
namespace {

// The path of the plug-in's library among those the process has loaded.
std::string loadedPluginPath()
{
    std::string found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (!info->dlpi_name || std::filesystem::path(info->dlpi_name).stem() != VELMORA_PLUGIN_NAME)
                return 0;
            *static_cast<std::string*>(data) = info->dlpi_name;
            return 1;
        },
        &found);
    return found;
}

template <typename F> bool resolve(void* library, const char* name, F& entry, std::string& missing)
{
    entry = reinterpret_cast<F>(dlsym(library, name));
    if (!entry && missing.empty())
        missing = name;
    return entry;
}

} // namespace

ResolvedInspection resolvePluginInspection()
{
    std::string path = loadedPluginPath();
    if (path.empty())
        return {InspectionStatus::NotLoaded};
    // Plug-ins stay loaded for the life of the process: the handle taken here
    // only names the library, and giving it back leaves the library in place.
    void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return {InspectionStatus::NotLoaded};
    ResolvedInspection resolved {InspectionStatus::Resolved};
    PluginInspection& entries = resolved.entries;
    resolve(library, VELMORA_INSPECT_LISTS, entries.lists, resolved.missing);
    resolve(library, VELMORA_INSPECT_PENDING_LAUNCH, entries.pendingLaunch, resolved.missing);
    resolve(library, VELMORA_INSPECT_FAVORITES, entries.favorites, resolved.missing);
    dlclose(library);
    if (!resolved.missing.empty())
        resolved.status = InspectionStatus::Missing;
    return resolved;
}

} // namespace sim::script
