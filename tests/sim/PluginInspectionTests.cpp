/*
 * Checks what resolving the inspection entries reports when a plug-in is loaded but lacks one of
 * them, and that the state snapshot then becomes an error naming that entry.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "PluginInspection.h"
#include "StateSnapshot.h"

namespace {

TEST(PluginInspection, ALoadedPlugInThatLacksAnEntryIsAnErrorThatNamesIt)
{
    // EXPECT_EXIT runs this block in a child process, so the plug-in loaded here stays out of the
    // test process. A distinct exit code from 2 to 5 tells which step failed.
    EXPECT_EXIT(
        {
            auto before = sim::script::resolvePluginInspection();
            if (before.status != sim::script::InspectionStatus::NotLoaded)
                std::exit(2); // nothing is loaded yet: nothing to read, and no error
            if (!dlopen(VELMORA_OLDER_PLUGIN, RTLD_NOW | RTLD_GLOBAL))
                std::exit(3);
            auto after = sim::script::resolvePluginInspection();
            if (after.status != sim::script::InspectionStatus::Missing
                || after.missing != VELMORA_INSPECT_PENDING_LAUNCH)
                std::exit(4);
            auto state = sim::script::stateSnapshot();
            std::exit(sim::script::isError(state)
                        && state["error"] == "the loaded plug-in exports no velmoraInspectPendingLaunch"
                    ? 0
                    : 5);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
