#pragma once

// What the simulator finds on the home screen, through the messages and
// instance variables the platform itself offers: the Notification Center's
// controller and view controller, its mode controller with the modes, and the
// recent-calls screen (the bulletin view controller of the plug-in's mode)
// with its table. Each answers nil while the thing is not there: SpringBoard's
// classes or the plug-in are not loaded, or the centre has not been built.

#include <runtime/RefPtr.h>
#include <uikit/UISegmentedControl.h>
#include <uikit/UITableView.h>

#include <Inspection.h>

#include <string>
#include <vector>

namespace sim::script {

inline constexpr const char* recentCallsModeClassName = VELMORA_MODE_CLASS_NAME;

RefPtr<NSObject> notificationCenterController();
RefPtr<NSObject> notificationCenterViewController();
// The SBModeViewController held in the view controller's _modeController.
RefPtr<NSObject> modeController();
std::vector<RefPtr<NSObject>> modes();
// The header's segmented control, whose segments a finger taps.
RefPtr<UISegmentedControl> modeSegments();
// The mode whose page shows: the header's selected segment. (The selected
// view controller is what the plug-in's hook answers, which may be another.)
RefPtr<NSObject> shownMode();
bool isCenterVisible();
std::string modeTitle(const NSObject* mode);
bool isRecentCallsMode(const NSObject* mode);

// The recent-calls mode among the modes, its bulletin view controller, and its table.
RefPtr<NSObject> recentCallsMode();
RefPtr<NSObject> recentCallsScreen();
RefPtr<UITableView> recentCallsTable();
// The recent-calls table as a person sees it: the centre pulled down with the
// recent-calls mode selected. Nil, with the reason, otherwise.
RefPtr<UITableView> recentCallsTableInView(std::string& why);

// The favourites row and the clipping container that holds it above the
// recent-calls table, found by the tags the plug-in gives them in the mode's view.
inline constexpr NSInteger favoritesContainerTag = VelmoraFavoritesContainerTag;
inline constexpr NSInteger favoritesRowTag = VelmoraFavoritesRowTag;
RefPtr<UIView> favoritesContainer();
RefPtr<UIView> favoritesRow();

bool isLocked();
RefPtr<NSObject> lockScreenManager();
// How often the passcode was asked for while locked.
unsigned long unlockRequests();

} // namespace sim::script
