#pragma once

// The lock screen itself. Asked to unlock by the keyboard, the case latch or
// the home button (not by an application), it shows its own passcode view;
// Cancel hides it, the right passcode unlocks the device and hides it, a
// wrong one leaves it shown.

#include <uikit/UIViewController.h>

class SBLockScreenViewController : public UIViewController {
    VM_DECLARE_CLASS(SBLockScreenViewController, UIViewController)
public:
    bool isPasscodeLockVisible() const { return m_passcodeVisible; }
    void setPasscodeLockVisible(bool visible, bool animated);
    void passcodeLockViewCancelButtonPressed(NSObject* passcodeView);
    // YES when the passcode was right.
    bool enterPasscode(NSObject* passcode);

protected:
    SBLockScreenViewController() = default;

private:
    bool m_passcodeVisible {false};
};
