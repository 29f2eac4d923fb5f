#pragma once

// The clear button of a Notification Center section header. It carries the
// header's clear state (0 at rest, 1 showing "Clear") as _clearButtonState, so
// whoever receives its action can read the state from the sender by key.

#include <uikit/UIButton.h>

class SBNotificationsClearButton : public UIButton {
    VM_DECLARE_CLASS(SBNotificationsClearButton, UIButton)
public:
    NSInteger clearButtonState() const { return m_clearButtonState; }
    void setClearButtonState(NSInteger state) { m_clearButtonState = state; }

protected:
    SBNotificationsClearButton() = default;

private:
    NSInteger m_clearButtonState {0};
};
