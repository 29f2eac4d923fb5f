#pragma once

// What the plug-in shows a reader outside it (the simulator's state): a small
// C interface over plain data, exported by plain names from the loaded
// plug-in, so that the reader needs none of the plug-in's C++ types and finds
// a missing entry as such rather than reading it as an empty field. It also
// names, once, what a reader finds of the plug-in on the screen: the mode's
// class and the favourites row's view tags.
//
// Main thread only. What a call answers stays valid until the next call of
// the same function; texts are UTF-8.

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The plug-in's library as the injection platform loads it (its file name
// without extension), and the entries it exports.
#define VELMORA_PLUGIN_NAME "TLVelmora"
#define VELMORA_INSPECT_LISTS "velmoraInspectLists"
#define VELMORA_INSPECT_PENDING_LAUNCH "velmoraInspectPendingLaunch"
#define VELMORA_INSPECT_FAVORITES "velmoraInspectFavorites"

// The Notification Center mode the plug-in creates at run time.
#define VELMORA_MODE_CLASS_NAME "SBNotificationsVelmoraViewController"

// The favourites row's views, by tag, in the mode's view: a clipping
// container that holds the row parked above the recent-calls table.
enum {
    VelmoraFavoritesContainerTag = 9812,
    VelmoraFavoritesRowTag = 9813,
    VelmoraFavoritesTableTag = 9814,
};

// A row of a list: the newest call of a run, standing for the whole run.
typedef struct {
    const char* name; // as the row shows it; "" when none
    unsigned long status; // the newest call's status
    size_t callCount;
    const char* const* callIds; // the unique identifiers of the run's calls
} VelmoraListRow;

typedef struct {
    int loaded; // 0 until the lists are first loaded
    size_t count;
    const VelmoraListRow* rows;
} VelmoraList;

typedef struct {
    long filterIndex; // 0 all calls, anything else missed calls
    long displayedCount;
    VelmoraList all;
    VelmoraList missed;
} VelmoraLists;

// The recent-calls lists as the screen shows them.
const VelmoraLists* velmoraInspectLists(void);

// The URL waiting for the passcode; null when none waits.
const char* velmoraInspectPendingLaunch(void);

typedef struct {
    int shown; // the row is in the mode's view
    double y; // its top, in its container
    long expandedIndex; // the person whose actions show; -1 for none
    size_t count;
    const char* const* people; // the displayed people's names
} VelmoraFavorites;

// The favourites row as it stands.
const VelmoraFavorites* velmoraInspectFavorites(void);

#ifdef __cplusplus
}
#endif
