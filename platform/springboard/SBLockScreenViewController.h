#pragma once

// The lock screen itself: over the wallpaper, the time and the date large at
// the top and "slide to unlock" at the bottom; the time follows the clock
// minute by minute while the device is locked. Asked to unlock by the
// keyboard, the case latch or the home button (not by an application), it
// shows its own passcode view in their place; Cancel hides it, the right
// passcode unlocks the device and hides it, a wrong one leaves it shown with
// its entry cleared.

#include <uikit/UILabel.h>
#include <uikit/UIViewController.h>

#include "SBUIPasscodeLockView.h"

class SBLockScreenViewController : public UIViewController {
    VM_DECLARE_CLASS(SBLockScreenViewController, UIViewController)
public:
    void loadView();
    bool isPasscodeLockVisible() const { return m_passcodeVisible; }
    void setPasscodeLockVisible(bool visible, bool animated);
    void passcodeLockViewCancelButtonPressed(NSObject* passcodeView);
    void passcodeLockViewPasscodeEntered(NSObject* passcodeView);
    // YES when the passcode was right.
    bool enterPasscode(NSObject* passcode);

    // The lock screen shows while the device is locked: its clock runs then.
    void setClockRunning(bool);
    // Loads the view when it is not yet.
    RefPtr<SBUIPasscodeLockView> passcodeView();

protected:
    SBLockScreenViewController() = default;

private:
    void updateClock();
    void scheduleClockTick();
    void showPasscodeView();

    bool m_passcodeVisible {false};
    unsigned m_clockGeneration {0};
    RefPtr<UIView> m_dimmingView;
    RefPtr<UILabel> m_timeLabel;
    RefPtr<UILabel> m_dateLabel;
    RefPtr<UILabel> m_slideLabel;
    RefPtr<SBUIPasscodeLockView> m_passcodeView;
};
