#pragma once

// A pan: it begins once the finger has moved more than the platform's small
// slop (10 points) from where it came down, then changes with every move and
// ends when the finger lifts (cancelled when the touch is). Its translation
// runs from where the finger came down (or from where setTranslation:inView:
// put it), the same in every view since views are not transformed; its
// velocity, in points per second, is that of the finger over the last tenth
// of a second on the clock, so a finger that rested before lifting has none.

#include "UIGestureRecognizer.h"
#include "UIVelocityTracker.h"

class UIPanGestureRecognizer : public UIGestureRecognizer {
    VM_DECLARE_CLASS(UIPanGestureRecognizer, UIGestureRecognizer)
public:
    CGPoint translationInView(NSObject* view) const;
    void setTranslationInView(CGPoint translation, NSObject* view);
    CGPoint velocityInView(NSObject* view) const;

    void touchesBegan(NSObject* touches, NSObject* event);
    void touchesMoved(NSObject* touches, NSObject* event);
    void touchesEnded(NSObject* touches, NSObject* event);
    void touchesCancelled(NSObject* touches, NSObject* event);
    void reset();

    static constexpr CGFloat hysteresis = 10;

protected:
    UIPanGestureRecognizer() = default;

private:
    void record(const UITouch&);

    CGPoint m_origin {};
    CGPoint m_last {};
    UIVelocityTracker m_velocity;
};
