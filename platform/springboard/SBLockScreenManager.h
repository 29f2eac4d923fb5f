#pragma once

// The lock screen's manager: how the device is asked to unlock, and how to
// drive the passcode entry from outside (the simulator's commands, tests).
// Everything runs on the main thread.
//
//   lock          [[SpringBoard sharedApplication] setLocked:YES] (posts state 1)
//   app request   [[SBLockScreenManager sharedInstance] startUIUnlockFromSource:0 withOptions:nil]:
//                 while locked, activates an SBPasscodeEntryAlertViewController (passcodeAlert)
//   user request  [SpringBoard _keyboardOrCaseLatchWantsToAttemptUnlock:3] or requestDeviceUnlock:
//                 the lock screen view controller shows its passcode view
//   passcode      enterPasscode("1234") goes to whichever entry is shown, as a keyboard types
//                 it; the right one sets the device unlocked (posts state 0), then closes the entry
//   cancel        a finger on that entry's Cancel button
//
// While the device is locked the lock screen's view fills a window of its
// own, over the home screen and under the Notification Center; the
// application's passcode entry has a window of the alert level, over all.
//
// The passcode is the device's ("Passcode" in the device description); a
// device without one unlocks at the first request. Requests while unlocked do
// nothing; unlockRequests() counts those made while locked. The simulator
// sends _isAskingForPasscode, _enterPasscode: (a string), _unlockRequests and
// _activePasscodeAlert (the entry to draw, or nil), and touches the shown
// entry's keys and Cancel button (SBUIPasscodeLockView).

#include <runtime/ClassBuilder.h>
#include <uikit/UIWindow.h>

#include <foundation/FoundationTypes.h>

#include <string>

#include "SBLockScreenViewController.h"
#include "SBPasscodeEntryAlertViewController.h"

class SBLockScreenManager : public NSObject {
    VM_DECLARE_CLASS(SBLockScreenManager, NSObject)
public:
    static RefPtr<SBLockScreenManager> sharedInstance(Class = nullptr);

    bool isUILocked() const;
    void startUIUnlockFromSourceWithOptions(int source, NSObject* options);
    void cancelApplicationRequestedDeviceLockEntry();
    RefPtr<SBLockScreenViewController> lockScreenViewController() const { return m_lockScreenViewController; }
    // The application-requested entry while it is active, else nil.
    RefPtr<SBPasscodeEntryAlertViewController> passcodeAlert() const;

    // From SpringBoard when the device locks or unlocks: the lock screen
    // shows, its clock running, while locked.
    void lockStateChanged(bool locked);
    RefPtr<UIWindow> lockScreenWindow() const { return m_lockScreenWindow; }
    static constexpr CGFloat lockScreenWindowLevel = UIWindowLevelNormal + 1;

    // A request from the keyboard, the case latch or the home button.
    void requestPasscodeOnLockScreen();
    unsigned unlockRequests() const { return m_unlockRequests; }
    NSUInteger unlockRequestCount() const { return m_unlockRequests; }

    bool isAskingForPasscode() const;
    // NO when no entry is shown or the passcode is wrong.
    bool enterPasscode(const std::string& passcode);
    bool enterPasscodeText(NSObject* passcode);

    // Unlocks the device when the passcode is the device's.
    static bool unlockWithPasscode(NSObject* passcode);
    static bool isDevicePasscode(const NSObject* passcode);

protected:
    SBLockScreenManager();

private:
    bool beginRequest();

    RefPtr<SBLockScreenViewController> m_lockScreenViewController;
    RefPtr<UIWindow> m_lockScreenWindow;
    RefPtr<SBPasscodeEntryAlertViewController> m_passcodeAlert;
    unsigned m_unlockRequests {0};
};
