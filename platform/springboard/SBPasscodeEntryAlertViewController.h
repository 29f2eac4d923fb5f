#pragma once

// The passcode entry that an application's request to unlock brings up over
// the lock screen, with a Cancel button. The right passcode unlocks the
// device and deactivates the alert, in the order the device description
// names (the platform leaves it open: the lock state changes first by
// default); a wrong one leaves both as they are. Cancel deactivates the alert and ends
// the request with the lock-screen manager. Every step is a message, so a
// plug-in's hooks see each. On screen it covers everything with a darkened
// backdrop and the passcode view, in a window of the alert level while it is
// active; each activation starts with an empty entry.

#include <uikit/UIViewController.h>
#include <uikit/UIWindow.h>

#include "SBUIPasscodeLockView.h"

class SBPasscodeEntryAlertViewController : public UIViewController {
    VM_DECLARE_CLASS(SBPasscodeEntryAlertViewController, UIViewController)
public:
    void loadView();
    void activate();
    void deactivate();
    bool isActive() const { return m_active; }
    void passcodeLockViewCancelButtonPressed(NSObject* passcodeView);
    // YES when the passcode was right.
    bool enterPasscode(NSObject* passcode);
    void passcodeLockViewPasscodeEntered(NSObject* passcodeView);
    // Loads the view when it is not yet.
    RefPtr<SBUIPasscodeLockView> passcodeView();

protected:
    SBPasscodeEntryAlertViewController() = default;

private:
    void showWindow(bool shown);

    bool m_active {false};
    RefPtr<UIWindow> m_window;
    RefPtr<SBUIPasscodeLockView> m_passcodeView;
};
