// The plug-in's one entry point: its load-time initialiser. Hooks and added
// methods are installed in every process that loads the plug-in; only the
// home screen goes on to write the preference defaults, take over standard
// error for the log and register the observers.

#include "HookTable.h"
#include "LogRedirection.h"
#include "Observers.h"
#include "PreferenceDefaults.h"
#include "Process.h"

namespace {

__attribute__((constructor)) void initialise()
{
    velmora::installHooks(velmora::velmoraHookTable(), velmora::velmoraCreatedClasses());
    if (!velmora::isHomeScreenProcess())
        return;
    velmora::writePreferenceDefaults();
    velmora::redirectStandardErrorToLog();
    velmora::registerObservers();
}

} // namespace
