/*
 * Scrolls by moving the origin of the view's own bounds. Drags, animations and spring-backs all
 * send setContentOffset:, which is where the delegate is told of movement. A drag runs
 * beginDragging, dragBy and endDragging in that order; the end clamps the offset to its resting
 * range and calls springBack if it lay outside. Drags and spring-backs share the counter
 * m_springBack, by which frames already queued find out that they are out of date.
 */
#include "UIScrollView.h"

#include <runtime/MainThread.h>

#include <foundation/RunLoop.h>

#include <algorithm>
#include <cmath>

#include "UIViewAnimation.h"

VM_DEFINE_CLASS(UIScrollView)

void UIScrollView::registerClass(rt::ClassBuilder<UIScrollView>& b)
{
    b.method<&UIScrollView::initWithFrame>("initWithFrame:");
    b.method<&UIScrollView::contentOffset>("contentOffset");
    b.method<&UIScrollView::setContentOffset>("setContentOffset:");
    b.method<&UIScrollView::setContentOffsetAnimated>("setContentOffset:animated:");
    b.method<&UIScrollView::contentSize>("contentSize");
    b.method<&UIScrollView::setContentSize>("setContentSize:");
    b.method<&UIScrollView::contentInset>("contentInset");
    b.method<&UIScrollView::setContentInset>("setContentInset:");
    b.method<&UIScrollView::delegate>("delegate");
    b.method<&UIScrollView::setDelegate>("setDelegate:");
    b.method<&UIScrollView::isScrollEnabled>("isScrollEnabled");
    b.method<&UIScrollView::setScrollEnabled>("setScrollEnabled:");
    b.method<&UIScrollView::alwaysBounceVertical>("alwaysBounceVertical");
    b.method<&UIScrollView::setAlwaysBounceVertical>("setAlwaysBounceVertical:");
    b.method<&UIScrollView::isDragging>("isDragging");
    b.method<&UIScrollView::isDecelerating>("isDecelerating");
    b.method<&UIScrollView::isTracking>("isTracking");
}

RefPtr<NSObject> UIScrollView::initWithFrame(CGRect frame)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(this, UIView::classObject(), "initWithFrame:"_sel, frame);
    if (self)
        setClipsToBounds(true);
    return self;
}

void UIScrollView::setContentOffset(CGPoint offset)
{
    rt::assertIsMainThread();
    CGRect bounds = this->bounds();
    // An unchanged offset causes no layout and no message to the delegate.
    if (bounds.origin == offset)
        return;
    msgSend(this, "setBounds:"_sel, CGRect {offset, bounds.size});
    setNeedsLayout();
    auto delegate = m_delegate.get();
    SEL didScroll = "scrollViewDidScroll:"_sel;
    if (respondsToSelector(delegate.get(), didScroll))
        msgSend(delegate, didScroll, static_cast<NSObject*>(this));
}

void UIScrollView::setContentOffsetAnimated(CGPoint offset, bool animated)
{
    if (!animated) {
        msgSend(this, "setContentOffset:"_sel, offset);
        return;
    }
    // The block's own reference keeps the view alive for as long as the animation holds the block.
    RefPtr<UIScrollView> protect(this);
    UIViewAnimate(
        springBackDuration, [protect, offset] { msgSend(protect, "setContentOffset:"_sel, offset); });
}

CGFloat UIScrollView::maximumOffsetY() const
{
    // Content 1000 high with a bottom inset of 50 in a view 480 high gives 570. Content 200 high
    // gives -280 without insets, so the minimum wins and short content rests at its top.
    CGFloat overflow = m_contentSize.height + m_contentInset.bottom - bounds().size.height;
    return std::max(minimumOffsetY(), overflow);
}

bool UIScrollView::canScrollVertically() const
{
    // Content that fits exactly does not scroll, as the comparison is strict.
    return m_alwaysBounceVertical
        || m_contentSize.height + m_contentInset.top + m_contentInset.bottom > bounds().size.height;
}

void UIScrollView::beginDragging()
{
    rt::assertIsMainThread();
    if (!m_scrollEnabled || m_dragging)
        return;
    m_dragging = true;
    // A new number makes the queued spring-back frames return without effect, so the content stays
    // where the last one left it.
    ++m_springBack;
    m_decelerating = false;
    auto delegate = m_delegate.get();
    SEL willBegin = "scrollViewWillBeginDragging:"_sel;
    if (respondsToSelector(delegate.get(), willBegin))
        msgSend(delegate, willBegin, static_cast<NSObject*>(this));
}

void UIScrollView::dragBy(CGFloat dy)
{
    rt::assertIsMainThread();
    if (!m_dragging || !canScrollVertically())
        return;
    CGPoint offset = contentOffset();
    // With the offset at 100, a dy of 30 gives 70. Nothing is clamped here, so a drag can pass
    // either end until endDragging.
    offset.y -= dy;
    msgSend(this, "setContentOffset:"_sel, offset);
}

void UIScrollView::endDragging()
{
    rt::assertIsMainThread();
    if (!m_dragging)
        return;
    CGPoint offset = contentOffset();
    // Only the vertical offset is clamped: with no insets, -40 comes to rest at 0. std::clamp
    // needs its lower bound not to exceed the upper, which maximumOffsetY ensures.
    CGPoint resting {offset.x, std::clamp(offset.y, minimumOffsetY(), maximumOffsetY())};
    auto delegate = m_delegate.get();
    SEL didEnd = "scrollViewDidEndDragging:willDecelerate:"_sel;
    if (respondsToSelector(delegate.get(), didEnd))
        msgSend(delegate, didEnd, static_cast<NSObject*>(this), false);
    m_dragging = false;
    if (resting != offset)
        springBack(offset, resting);
}

void UIScrollView::springBack(CGPoint from, CGPoint to)
{
    // Each queued frame keeps this number and compares it with the member when it runs.
    unsigned springBack = ++m_springBack;
    m_decelerating = true;
    RefPtr<UIScrollView> protect(this);
    // All 18 frames are queued at once, 0.3 / 18 of a second apart, and each holds a reference to
    // the view until it has run.
    for (int frame = 1; frame <= springBackFrames; ++frame) {
        double progress = double(frame) / springBackFrames;
        RunLoop::main().dispatchAfter(RunLoop::Seconds(springBackDuration * progress), [=] {
            if (protect->m_springBack != springBack)
                return;
            // Fast at first and slow at the end: frame 9 is at progress 0.5 and has already
            // covered 1 - 0.125 = 0.875 of the way.
            double eased = 1 - std::pow(1 - progress, 3);
            // The last frame takes the target itself, so rounding can't leave the content slightly
            // off.
            CGPoint offset = frame == springBackFrames
                ? to
                : CGPoint {from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased};
            // Cleared before the send, so the delegate sees isDecelerating as false when it hears
            // of the final offset.
            if (frame == springBackFrames)
                protect->m_decelerating = false;
            msgSend(protect, "setContentOffset:"_sel, offset);
        });
    }
}
