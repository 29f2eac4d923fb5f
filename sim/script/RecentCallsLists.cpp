#include "RecentCallsLists.h"

#include <dlfcn.h>

namespace sim::script {

const velmora::recents::State* recentCallsState()
{
    using Accessor = decltype(&velmora::recents::state);
    // The plug-in is loaded with its symbols global; the name is the accessor's, mangled.
    auto accessor = reinterpret_cast<Accessor>(dlsym(RTLD_DEFAULT, "_ZN7velmora7recents5stateEv"));
    return accessor ? &accessor() : nullptr;
}

} // namespace sim::script
