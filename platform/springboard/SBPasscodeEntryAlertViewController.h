#pragma once

// The passcode entry that an application's request to unlock brings up over
// the lock screen, with a Cancel button. The right passcode unlocks the
// device (the lock state changes first) and the alert is then deactivated;
// a wrong one leaves both as they are. Cancel deactivates the alert and ends
// the request with the lock-screen manager. Every step is a message, so a
// plug-in's hooks see each.

#include <uikit/UIViewController.h>

class SBPasscodeEntryAlertViewController : public UIViewController {
    VM_DECLARE_CLASS(SBPasscodeEntryAlertViewController, UIViewController)
public:
    void activate();
    void deactivate();
    bool isActive() const { return m_active; }
    void passcodeLockViewCancelButtonPressed(NSObject* passcodeView);
    // YES when the passcode was right.
    bool enterPasscode(NSObject* passcode);

protected:
    SBPasscodeEntryAlertViewController() = default;

private:
    bool m_active {false};
};
