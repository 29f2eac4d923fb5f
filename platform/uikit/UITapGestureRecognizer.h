#pragma once

// A tap: the finger comes down and lifts without moving more than
// allowableMovement (10 points) away. It is recognized as the finger lifts
// when the touch ends the number of quick taps it requires (the touch's tap
// count, 1 by default); a finger that moves too far or is cancelled fails it.

#include "UIGestureRecognizer.h"

class UITapGestureRecognizer : public UIGestureRecognizer {
    VM_DECLARE_CLASS(UITapGestureRecognizer, UIGestureRecognizer)
public:
    NSUInteger numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(NSUInteger taps) { m_tapsRequired = taps ? taps : 1; }
    NSUInteger numberOfTouchesRequired() const { return 1; }

    void touchesBegan(NSObject* touches, NSObject* event);
    void touchesMoved(NSObject* touches, NSObject* event);
    void touchesEnded(NSObject* touches, NSObject* event);
    void touchesCancelled(NSObject* touches, NSObject* event);

    static constexpr CGFloat allowableMovement = 10;

protected:
    UITapGestureRecognizer() = default;

private:
    NSUInteger m_tapsRequired {1};
    CGPoint m_start {};
};
