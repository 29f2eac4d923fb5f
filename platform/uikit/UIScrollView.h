#pragma once

// A view that shows part of a larger content: the content offset is the
// bounds' origin, the content inset adds room around the content, and the
// content size bounds the offsets that a drag settles on. The delegate (held
// weakly) hears of every change of offset (scrollViewDidScroll:), of the
// user's drags (scrollViewWillBeginDragging:,
// scrollViewDidEndDragging:willDecelerate:) and of the motion after them
// (scrollViewWillBeginDecelerating:, scrollViewDidEndDecelerating:), by
// message sends, each only when it answers the selector.
//
// A finger drives it through two gesture recognisers on the view:
//
// - its pan (panGestureRecognizer) begins once the finger has moved past the
//   pan's slop, but only where the content can move (it overflows, or always
//   bounces, on that axis, and scrolling is enabled). While the finger is
//   down the view reports isDragging and the content follows the finger
//   point for point from where it came down; the pan cancels the touch in
//   the content, so a drag never taps what it began on.
// - with delaysContentTouches (YES), a touch's beginning reaches the
//   content only after it has rested for delayedTouchesSeconds, or when it
//   lifts sooner, and never when the pan takes it first.
//
// When the finger lifts, an offset outside the content's range springs back
// over springBackDuration: a frame every sixtieth of a second, easing out;
// inside the range a flick (a lift faster than minimumFlickVelocity) goes on
// decelerating at the platform's normal rate (the speed falls by 0.2% a
// millisecond) until it is slower than a point a second or meets the end of
// the content. Both run on the main run loop's clock, each frame a
// scrollViewDidScroll: while the view reports isDecelerating. A finger that
// comes down on a moving view stops it where it is, and that touch taps
// nothing.

#include <runtime/WeakPtr.h>

#include "UIGeometry.h"
#include "UIPanGestureRecognizer.h"
#include "UIView.h"

class UIScrollView : public UIView {
    VM_DECLARE_CLASS(UIScrollView, UIView)
public:
    RefPtr<NSObject> initWithFrame(CGRect);

    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint);
    void setContentOffsetAnimated(CGPoint, bool animated);
    CGSize contentSize() const { return m_contentSize; }
    void setContentSize(CGSize size) { m_contentSize = size; }
    UIEdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(UIEdgeInsets inset) { m_contentInset = inset; }
    RefPtr<NSObject> delegate() const { return m_delegate.get(); }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool);
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    bool delaysContentTouches() const;
    void setDelaysContentTouches(bool);
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool isTracking() const { return m_dragging; }
    RefPtr<UIPanGestureRecognizer> panGestureRecognizer() const { return m_pan; }

    void handlePan(NSObject* recognizer);
    bool gestureRecognizerShouldBegin(NSObject* recognizer) const;

    // The range a resting offset lies in, on each axis.
    CGFloat minimumOffsetY() const { return -m_contentInset.top; }
    CGFloat maximumOffsetY() const;
    CGFloat minimumOffsetX() const { return -m_contentInset.left; }
    CGFloat maximumOffsetX() const;
    bool canScrollVertically() const;
    bool canScrollHorizontally() const;

    // A finger came down on the view while it moved: it stops there. YES
    // when it was moving. Lifted without dragging, it lets an offset out of
    // range spring back (settle).
    bool catchMotion();
    void settle();

    static constexpr double springBackDuration = 0.3;
    static constexpr int springBackFrames = 18;
    static constexpr double delayedTouchesSeconds = 0.15;
    static constexpr double decelerationRate = 0.998;
    static constexpr CGFloat minimumFlickVelocity = 100;

protected:
    UIScrollView() = default;

    // The steps of a drag, for a subclass that handles some pans itself.
    void beginDragging();
    void followFinger(CGPoint translation);
    void endDragging(CGPoint fingerVelocity);

private:
    // The nearest offset within the ranges.
    CGPoint restingOffset(CGPoint) const;
    void springBack(CGPoint from, CGPoint to);
    void decelerate(CGPoint velocity);
    void decelerationFrame(unsigned motion, CGPoint velocity);
    void stopMotion();
    void tellDelegate(SEL);

    CGSize m_contentSize {};
    UIEdgeInsets m_contentInset {};
    WeakPtr<NSObject> m_delegate;
    RefPtr<UIPanGestureRecognizer> m_pan;
    RefPtr<UIGestureRecognizer> m_delayedTouches;
    CGPoint m_dragStart {};
    bool m_scrollEnabled {true};
    bool m_alwaysBounceVertical {false};
    bool m_dragging {false};
    bool m_decelerating {false};
    unsigned m_motion {0}; // the spring-back or deceleration in progress; a new one or a finger stops it
};
