#pragma once

// Controls and target-action. A target registers an action for a set of
// events; when the control sends the actions for an event, each matching
// action goes to its target as a message (with the control as the argument
// when the selector takes one), so hooks and methods added at run time see
// it. Targets are held weakly; a target that is gone is skipped.
//
// A control tracks the finger that touches it as the platform does: it is
// highlighted while the finger is on it, and sends touch-down when the
// finger lands, drag-inside or drag-outside (and drag-enter, drag-exit at
// the border) as it moves, and touch-up-inside or touch-up-outside when it
// lifts, or touch-cancel when the touch is taken away. "Inside" reaches 70
// points beyond the bounds, so a finger that slides a little off still
// presses the control. beginTrackingWithTouch:withEvent: (answering whether
// to go on), continueTrackingWithTouch:withEvent:,
// endTrackingWithTouch:withEvent: and cancelTrackingWithEvent: are sent on
// the way for subclasses. A disabled control takes no touch: they go to
// whatever lies under it. A control also keeps a single tap from a
// recogniser of another view (gestureRecognizerShouldBegin:), so that a
// button inside a tappable view still gets its tap.

#include <runtime/WeakPtr.h>

#include <vector>

#include "UIView.h"

enum UIControlEvents : NSUInteger {
    UIControlEventTouchDown = 1 << 0,
    UIControlEventTouchDownRepeat = 1 << 1,
    UIControlEventTouchDragInside = 1 << 2,
    UIControlEventTouchDragOutside = 1 << 3,
    UIControlEventTouchDragEnter = 1 << 4,
    UIControlEventTouchDragExit = 1 << 5,
    UIControlEventTouchUpInside = 1 << 6,
    UIControlEventTouchUpOutside = 1 << 7,
    UIControlEventTouchCancel = 1 << 8,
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

    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    bool beginTrackingWithTouch(NSObject* touch, NSObject* event);
    bool continueTrackingWithTouch(NSObject* touch, NSObject* event);
    void endTrackingWithTouch(NSObject* touch, NSObject* event);
    void cancelTrackingWithEvent(NSObject* event);

    void touchesBegan(NSObject* touches, NSObject* event);
    void touchesMoved(NSObject* touches, NSObject* event);
    void touchesEnded(NSObject* touches, NSObject* event);
    void touchesCancelled(NSObject* touches, NSObject* event);
    RefPtr<UIView> hitTestWithEvent(CGPoint, NSObject* event);
    bool gestureRecognizerShouldBegin(NSObject* recognizer) const;

    // How far beyond the bounds a finger still counts as inside.
    static constexpr CGFloat trackingMargin = 70;
    // Whether the touch is within the margin of the bounds.
    bool isWithinTrackingMargin(NSObject* touch) const;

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
    bool m_tracking {false};
    bool m_touchInside {false};
};
