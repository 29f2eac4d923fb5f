#pragma once

// The recent-calls mode: the methods of the mode controller created at run
// time (SBNotificationsVelmoraViewController) and the life of its screen, the
// platform's bulletin view controller whose table shows the list. Methods on
// SBBulletinViewController act only on that screen and only while the system
// is enabled; elsewhere they answer as the platform does.

#include <runtime/Object.h>

#include <foundation/FoundationTypes.h>

#include "Inspection.h"

namespace velmora::recents {

inline constexpr const char* modeControllerClassName = VELMORA_MODE_CLASS_NAME;
inline constexpr const char* newCallReceivedNotification = "com.tovrel.VelmoraNewCallReceivedNotification";
inline constexpr const char* showActionSheetNotification = "com.tovrel.VelmoraShowActionSheetNotification";

bool isVelmoraEnabled();
// The receiver is the recent-calls screen and the system is enabled.
bool screenGuardHolds(const NSObject* bulletinViewController);

// SBNotificationsVelmoraViewController.
extern RefPtr<NSObject> (*previousInitWithObserverFeed)(id, SEL, NSUInteger);
RefPtr<NSObject> initWithObserverFeed(id self, SEL, NSUInteger feed);
extern void (*previousModeLoadView)(id, SEL);
void modeLoadView(id self, SEL);
// Its screen stops observing what loadView registered it for.
extern void (*previousModeDealloc)(id, SEL);
void modeDealloc(id self, SEL);
void loadRecentCallsData(id self, SEL);
void actionSheetClickedButtonAtIndex(id self, SEL, id sheet, NSInteger index);

// SBBulletinViewController.
void reloadTableViewData(id self, SEL, id);
void refreshRecentCallsIfRequired(id self, SEL);
bool isVelmoraScreen(id self, SEL);
void setTableEditingMode(id self, SEL, id cancelButton);
void resetEditingMode(id self, SEL);
void segmentAction(id self, SEL, id control);
extern void (*previousViewDidLoad)(id, SEL);
void viewDidLoad(id self, SEL);
void velmoraViewWillBeginAppearing(id self, SEL);
extern void (*previousViewDidDisappear)(id, SEL, bool);
void viewDidDisappear(id self, SEL, bool animated);
extern bool (*previousHasContent)(id, SEL);
bool hasContent(id self, SEL);

} // namespace velmora::recents
