#pragma once

// The plug-in's recent-calls lists as the screen shows them, for the state a
// script checks. They are the plug-in's own process-wide state: the simulator
// finds it through the accessor the loaded plug-in exports and only reads it.
// Nil when the plug-in is not loaded.

#include <RecentCallsList.h>

namespace sim::script {

const velmora::recents::State* recentCallsState();

} // namespace sim::script
