// A plug-in for the loader's tests: its load-time initialiser counts its runs
// and notes the bundle identifier of the process that loaded it.

#include <foundation/NSBundle.h>
#include <foundation/NSString.h>

#include <cstring>

extern "C" {
__attribute__((visibility("default"))) int velmoraTestPluginInitialiserRuns = 0;
__attribute__((visibility("default"))) char velmoraTestPluginLoadedInto[128] = "";
}

namespace {

__attribute__((constructor)) void initialise()
{
    ++velmoraTestPluginInitialiserRuns;
    auto identifier = NSBundle::mainBundle()->bundleIdentifier();
    std::strncpy(velmoraTestPluginLoadedInto, identifier ? identifier->UTF8String() : "",
        sizeof velmoraTestPluginLoadedInto - 1);
}

} // namespace
