#pragma once

// The plug-in as the simulator's state reads it: through the small C
// interface the loaded plug-in exports (Inspection.h), resolved in the
// plug-in's own library. The plug-in may be absent from the process (nothing
// installed, or another host); a loaded plug-in that lacks an entry is an
// error that names it, never an empty field.

#include <Inspection.h>

#include <string>

namespace sim::script {

struct PluginInspection {
    const VelmoraLists* (*lists)();
    const char* (*pendingLaunch)();
    const VelmoraFavorites* (*favorites)();
};

enum class InspectionStatus { Resolved, NotLoaded, Missing };

struct ResolvedInspection {
    InspectionStatus status;
    PluginInspection entries {}; // all set when resolved
    std::string missing {}; // the entry a loaded plug-in lacks
};

ResolvedInspection resolvePluginInspection();

} // namespace sim::script
