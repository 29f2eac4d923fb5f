#pragma once

// A view that shows part of a larger content: the content offset is the
// bounds' origin, the content inset adds room around the content, and the
// content size bounds the offsets that a drag settles on. The delegate (held
// weakly) hears of every change of offset (scrollViewDidScroll:) and of the
// user's drags (scrollViewWillBeginDragging:,
// scrollViewDidEndDragging:willDecelerate:), by message sends, each only when
// it answers the selector.
//
// A user's drag is driven from outside (the simulator, a test) with
// beginDragging, dragBy and endDragging. While the finger is down the view
// reports isDragging and the content follows the finger point for point;
// when it lifts, an offset outside the content's range springs back over
// springBackDuration on the main run loop's clock: a frame every sixtieth of
// a second, easing out, each a scrollViewDidScroll: while the view reports
// isDecelerating. A new drag stops a spring-back where it is.

#include <runtime/WeakPtr.h>

#include "UIGeometry.h"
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
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool isTracking() const { return m_dragging; }

    // The user's finger. Nothing happens while scrolling is disabled; a
    // vertical drag moves the content with the finger (dy > 0 pulls it down,
    // so the offset falls), and a view that neither overflows nor always
    // bounces vertically does not move.
    void beginDragging();
    void dragBy(CGFloat dy);
    void endDragging();

    // The range a resting vertical offset lies in.
    CGFloat minimumOffsetY() const { return -m_contentInset.top; }
    CGFloat maximumOffsetY() const;

    static constexpr double springBackDuration = 0.3;
    static constexpr int springBackFrames = 18;

protected:
    UIScrollView() = default;

private:
    bool canScrollVertically() const;
    void springBack(CGPoint from, CGPoint to);

    CGSize m_contentSize {};
    UIEdgeInsets m_contentInset {};
    WeakPtr<NSObject> m_delegate;
    bool m_scrollEnabled {true};
    bool m_alwaysBounceVertical {false};
    bool m_dragging {false};
    bool m_decelerating {false};
    unsigned m_springBack {0}; // the spring-back in progress; a new one or a drag stops it
};
