#include "RecentCallsLists.h"

#include <dlfcn.h>

namespace sim::script {

const velmora::recents::State* recentCallsState()
{
    // The plug-in is loaded with its symbols global.
    auto accessor = reinterpret_cast<decltype(&velmoraRecentCallsState)>(
        dlsym(RTLD_DEFAULT, "velmoraRecentCallsState"));
    return accessor ? accessor() : nullptr;
}

} // namespace sim::script
