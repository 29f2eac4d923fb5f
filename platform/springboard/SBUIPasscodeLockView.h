#pragma once

// The passcode entry as a user sees it: "Enter Passcode", one dot per digit
// of the device's passcode (filled for those entered so far), a keypad of
// round keys, and the Cancel button. The keys are buttons: a press adds its
// digit, and when as many digits are entered as the passcode has, the
// delegate is sent passcodeLockViewPasscodeEntered: with this view; it reads
// passcode and answers with resetForFailedPasscode when it was wrong. Cancel
// sends the delegate passcodeLockViewCancelButtonPressed: with this view, so
// a hook on the delegate sees the press. The delegate is held weakly.

#include <runtime/WeakPtr.h>
#include <uikit/UIButton.h>
#include <uikit/UILabel.h>

#include <string>
#include <vector>

class SBUIPasscodeLockView : public UIView {
    VM_DECLARE_CLASS(SBUIPasscodeLockView, UIView)
public:
    RefPtr<NSObject> initWithFrame(CGRect);

    RefPtr<NSObject> delegate() const { return m_delegate.get(); }
    void setDelegate(NSObject*);

    // The digits entered so far.
    RefPtr<NSString> passcode() const;
    NSUInteger enteredDigits() const { return m_entered.size(); }
    // How many dots the entry shows: the passcode's length (4 without one).
    NSUInteger passcodeLength() const { return m_dots.size(); }
    void resetForFailedPasscode();

    // The key of a digit 0 to 9, and the Cancel button: where a finger
    // presses them (the simulator asks for them as _keyForDigit: and _cancelButton).
    RefPtr<UIButton> keyForDigit(NSInteger digit) const;
    RefPtr<UIButton> cancelButton() const { return m_cancelButton; }

    void keyPressed(NSObject* key);
    void cancelButtonPressed(NSObject*);
    void layoutSubviews();

protected:
    SBUIPasscodeLockView() = default;

private:
    void showEnteredDigits();

    WeakPtr<NSObject> m_delegate;
    std::string m_entered;
    RefPtr<UILabel> m_titleLabel;
    std::vector<RefPtr<UIView>> m_dots;
    std::vector<RefPtr<UIButton>> m_keys; // by digit
    RefPtr<UIButton> m_emergencyButton;
    RefPtr<UIButton> m_cancelButton;
};
