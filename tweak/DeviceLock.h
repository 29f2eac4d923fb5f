#pragma once

// Launches that wait for the passcode. A URL opened from the lock screen that
// would bring another application up is kept pending instead: the
// Notification Center slides away, the passcode is asked for, and the URL is
// opened once the lock state changes to 0 (unlocked). Any other lock state,
// every way of cancelling the passcode and the display turning on or off drop
// it. At most one URL waits; a newer one replaces it.
//
// Two ways in: arm the flag on the SpringBoard application
// ([app setTriggersDeviceUnlockForApp:YES]) so that the next URL it opens,
// whatever it is, is diverted; or send launchAppWithURLString: to the shared
// SBUIController. Calls never wait (see the URL-kind queries).

#include <runtime/Object.h>

#include <functional>

class NSString;

namespace velmora::lock {

// The pending launch: a URL's absolute string, or nil.
RefPtr<NSString>& pendingLaunchURL();
void dropPendingLaunch();

// Asks for the passcode by the first way the platform offers:
// startUIUnlockFromSource:withOptions: on the lock-screen manager, else the
// application's _keyboardOrCaseLatchWantsToAttemptUnlock:, else its
// requestDeviceUnlock.
void requestUnlockInterface(NSObject* lockScreenManager, NSObject* application);

// SBUIController.
void launchAppWithURLString(id self, SEL, id urlString);
// The end of each of the centre's transitions (_cleanupAfterTransition:): a
// dismissal that was refused while the centre slid is asked for again, and
// the passcode once the centre is gone.
void centreTransitionEnded(NSObject* center, bool presented);
extern void (*previousDeviceLockStateChanged)(id, SEL, id);
void deviceLockStateChanged(id self, SEL, id notification);

// The cancel paths: each drops the pending launch, then runs the platform's.
extern void (*previousAlertCancelButtonPressed)(id, SEL, id);
void alertCancelButtonPressed(id self, SEL, id passcodeView);
extern void (*previousAlertDeactivate)(id, SEL);
void alertDeactivate(id self, SEL);
extern void (*previousCancelDeviceLockEntry)(id, SEL);
void cancelApplicationRequestedDeviceLockEntry(id self, SEL);
extern void (*previousLockScreenCancelButtonPressed)(id, SEL, id);
void lockScreenCancelButtonPressed(id self, SEL, id passcodeView);

// SpringBoard's URL opening; the first argument is the URL.
using OpenURLResult = std::function<void(bool)>;
extern void (*previousOpenURLCore)(id, SEL, id, id, bool, id, id, OpenURLResult);
void openURLCore(
    id self, SEL, id url, id display, bool animating, id sender, id activationSettings, OpenURLResult result);

} // namespace velmora::lock
