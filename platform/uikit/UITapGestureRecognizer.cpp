/*
 * Judges a touch by where it began and how many taps it ends, and reports the outcome by sending
 * itself setState:. The start point stored in touchesBegan is what later moves are measured
 * against.
 */
#include "UITapGestureRecognizer.h"

#include <cmath>

VM_DEFINE_CLASS(UITapGestureRecognizer)

void UITapGestureRecognizer::registerClass(rt::ClassBuilder<UITapGestureRecognizer>& b)
{
    using C = UITapGestureRecognizer;
    b.method<&C::numberOfTapsRequired>("numberOfTapsRequired");
    b.method<&C::setNumberOfTapsRequired>("setNumberOfTapsRequired:");
    b.method<&C::numberOfTouchesRequired>("numberOfTouchesRequired");
    b.method<&C::touchesBegan>("touchesBegan:withEvent:");
    b.method<&C::touchesMoved>("touchesMoved:withEvent:");
    b.method<&C::touchesEnded>("touchesEnded:withEvent:");
    b.method<&C::touchesCancelled>("touchesCancelled:withEvent:");
}

void UITapGestureRecognizer::touchesBegan(NSObject* touches, NSObject*)
{
    // A null view gives window coordinates, so a view that moves under the finger does not count
    // as movement.
    forEachTouchOf(touches, [&](UITouch& touch) { m_start = touch.locationInView(nullptr); });
}

void UITapGestureRecognizer::touchesMoved(NSObject* touches, NSObject*)
{
    forEachTouchOf(touches, [&](UITouch& touch) {
        CGPoint now = touch.locationInView(nullptr);
        // Straight-line distance, with the limit itself allowed: 6 across and 8 down is 10 and
        // passes, 6 and 9 is about 10.8 and fails.
        if (std::hypot(now.x - m_start.x, now.y - m_start.y) > allowableMovement)
            msgSend(this, "setState:"_sel, NSInteger(UIGestureRecognizerStateFailed));
    });
}

void UITapGestureRecognizer::touchesEnded(NSObject* touches, NSObject*)
{
    forEachTouchOf(touches, [&](UITouch& touch) {
        // A higher count also serves: with two taps required, the third quick tap is recognized
        // again. A lower one leaves the state as it is.
        if (touch.tapCount() >= m_tapsRequired)
            msgSend(this, "setState:"_sel, NSInteger(UIGestureRecognizerStateRecognized));
    });
}

void UITapGestureRecognizer::touchesCancelled(NSObject*, NSObject*)
{
    msgSend(this, "setState:"_sel, NSInteger(UIGestureRecognizerStateFailed));
}
