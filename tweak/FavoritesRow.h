#pragma once

// The row of favourite people above the recent-calls list (iPhone-class
// devices). It is the platform's app-switcher people row, made a second time
// through two classes created at run time, so that it shows favourites only
// and sends a person's actions through the lock-aware launch: a call opens at
// once, anything else waits for the passcode while the device is locked.
//
// The row sits parked above the table inside a clipping container that the
// arrangement builds in the mode's view at each appearance of the centre:
//
//     mode view
//       container 9812 (screen size, clips)
//         row 9813    at y = -162, out of sight
//         table 9814  at y = 0
//
// Dragging the list down pulls the row into view with it; a release far
// enough down leaves it shown, any other release parks it again.

#include <runtime/Object.h>

#include <foundation/FoundationTypes.h>

#include "Inspection.h"

namespace velmora::people {

inline constexpr NSInteger containerTag = VelmoraFavoritesContainerTag;
inline constexpr NSInteger rowTag = VelmoraFavoritesRowTag;
inline constexpr NSInteger tableTag = VelmoraFavoritesTableTag;
inline constexpr const char* peopleViewControllerClassName = "TLSBAppSwitcherPeopleViewController";
inline constexpr const char* peopleDataSourceClassName
    = "TLSBAppSwitcherPeopleRecentsPlusFavoritesDataSource";

// The one people-row controller of the process, made on first use (once,
// whichever thread asks first); nil where the platform lacks the row.
RefPtr<NSObject> sharedPeopleViewController();
// The controller when it has been made, without making it.
RefPtr<NSObject> existingPeopleViewController();
// A people-row controller and its data source, which the controller does not
// keep: whoever holds the controller holds both.
struct PeopleRow {
    RefPtr<NSObject> controller;
    RefPtr<NSObject> dataSource;
};
// Makes and sets up a people row as the shared one is made: its content
// width counts the favourites of that moment. Empty where the platform lacks
// the row.
PeopleRow makePeopleViewController();

// The table's vertical content offset as last seen while the list was
// pushed up during a drag; main thread only.
double& rememberedPullOffset();

// Builds or updates the container, the row and the table in the mode
// controller's view, following the favourites setting.
void arrangePeopleRow(NSObject* modeController);

// TLSBAppSwitcherPeopleViewController.
extern void (*previousLaunchURL)(id, SEL, id);
void launchURL(id self, SEL, id url);

// TLSBAppSwitcherPeopleRecentsPlusFavoritesDataSource.
extern RefPtr<NSObject> (*previousRecentPeople)(id, SEL);
RefPtr<NSObject> recentPeople(id self, SEL);
extern NSInteger (*previousNumberOfSections)(id, SEL);
NSInteger numberOfSections(id self, SEL);

// SBBulletinViewController, as the recent-calls table's scroll delegate.
void scrollViewDidScroll(id self, SEL, id table);
void scrollViewDidEndDragging(id self, SEL, id table, bool decelerate);

} // namespace velmora::people
