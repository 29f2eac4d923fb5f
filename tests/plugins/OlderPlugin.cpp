// A plug-in by the system's name whose inspection lacks entries, as an older
// or broken build's would: it shows its lists and nothing else.

#include <Inspection.h>

extern "C" __attribute__((visibility("default"))) const VelmoraLists* velmoraInspectLists()
{
    static const VelmoraLists s_lists {};
    return &s_lists;
}
