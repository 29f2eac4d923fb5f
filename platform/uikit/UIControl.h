#pragma once

// Controls and target-action. A target registers an action for a set of
// events; when the control sends the actions for an event, each matching
// action goes to its target as a message (with the control as the argument
// when the selector takes one), so hooks and methods added at run time see
// it. Targets are held weakly; a target that is gone is skipped. A disabled
// or hidden control ignores the user's touches, which the simulator and tests
// drive with touchUpInside().

#include <runtime/WeakPtr.h>

#include <vector>

#include "UIView.h"

enum UIControlEvents : NSUInteger {
    UIControlEventTouchDown = 1 << 0,
    UIControlEventTouchUpInside = 1 << 6,
    UIControlEventValueChanged = 1 << 12,
    UIControlEventAllEvents = 0xFFFFFFFF,
};

enum UIControlState : NSUInteger {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1 << 0,
    UIControlStateDisabled = 1 << 1,
    UIControlStateSelected = 1 << 2,
};

class UIControl : public UIView {
    VM_DECLARE_CLASS(UIControl, UIView)
public:
    void addTargetActionForControlEvents(NSObject* target, SEL action, NSUInteger events);
    // A nil action removes every action of the target for the events.
    void removeTargetActionForControlEvents(NSObject* target, SEL action, NSUInteger events);
    void sendActionsForControlEvents(NSUInteger events);
    void sendActionToForEvent(SEL action, NSObject* target, NSObject* event);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool);
    bool isSelected() const { return m_selected; }
    void setSelected(bool);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool);
    NSUInteger state() const;

    // The user's tap: touch down, then touch up inside.
    void touchUpInside();
    bool acceptsTouches() const;

protected:
    UIControl() = default;

private:
    struct Action {
        WeakPtr<NSObject> target;
        SEL action;
        NSUInteger events;
    };

    std::vector<Action> m_actions;
    bool m_enabled {true};
    bool m_selected {false};
    bool m_highlighted {false};
};
