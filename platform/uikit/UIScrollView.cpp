/*
 * Turns touches into changes of the bounds' origin. The delay recogniser sees a touch first and
 * stops any motion under it; the pan then drives handlePan, which goes through beginDragging,
 * followFinger and endDragging, and the last picks a spring-back, a deceleration or rest. Offsets
 * are set by sending setContentOffset:, which moves the bounds and tells the delegate. Motion runs
 * as frames queued on the main run loop, each carrying the m_motion number it was started under;
 * raising that number is how a motion is stopped, since a queued frame with an old number does
 * nothing.
 */
#include "UIScrollView.h"

#include <runtime/MainThread.h>

#include <foundation/Clock.h>
#include <foundation/RunLoop.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "UIViewAnimation.h"

namespace {

// Holds a touch's beginning back from the content while it may still turn
// into a drag: it gives up (and the beginning goes on) once the finger has
// rested, or lifts; a drag that begins takes the touch from it. A finger that
// came down to stop the content's motion is kept from the content to the end.
class UIScrollViewDelayedTouchesBeganGestureRecognizer : public UIGestureRecognizer {
    VM_DECLARE_CLASS(UIScrollViewDelayedTouchesBeganGestureRecognizer, UIGestureRecognizer)
public:
    void touchesBegan(NSObject* touches, NSObject*)
    {
        auto scroll = dynamicDowncast<UIScrollView>(view());
        // Stops the motion as the finger lands, before it is known whether the touch will drag.
        m_caught = scroll && scroll->catchMotion();
        // From the moment the touch began, on the clock that stamped it.
        forEachTouchOf(touches,
            [&](UITouch& touch) { m_deadline = touch.timestamp() + UIScrollView::delayedTouchesSeconds; });
        // A timer already queued is left alone and only the deadline moves. With touches at 0 and
        // 0.10 s, the timer wakes at 0.15, finds the deadline at 0.25 and sleeps 0.10 more.
        if (!m_timerPending)
            wakeIn(UIScrollView::delayedTouchesSeconds);
    }
    void touchesEnded(NSObject*, NSObject*) { finish(); }
    void touchesCancelled(NSObject*, NSObject*) { finish(); }
    void reset()
    {
        // Without a deadline a timer still in the queue wakes to no effect. m_timerPending stays
        // as it is, because that timer has yet to fire.
        m_deadline.reset();
        m_caught = false;
    }

protected:
    UIScrollViewDelayedTouchesBeganGestureRecognizer() = default;

private:
    void finish()
    {
        // Copied before the state changes, since reset() clears m_caught.
        bool caught = m_caught;
        // Recognising keeps a touch that stopped the motion from the content; failing lets the
        // held beginning go on.
        msgSend(this, "setState:"_sel,
            NSInteger(caught ? UIGestureRecognizerStateRecognized : UIGestureRecognizerStateFailed));
        if (!caught)
            return;
        // The motion may have been stopped out of range, and with no drag there is no endDragging
        // to bring the content back.
        if (auto scroll = dynamicDowncast<UIScrollView>(view()))
            scroll->settle();
    }

    // One timer at a time, whatever the touches: it wakes for the latest
    // deadline, or sleeps again until it.
    void wakeIn(double seconds)
    {
        m_timerPending = true;
        // Weak, so that a queued timer does not keep the recogniser alive.
        WeakPtr<UIGestureRecognizer> weak(this);
        RunLoop::main().dispatchAfter(RunLoop::Seconds(seconds), [weak] {
            if (auto self = dynamicDowncast<UIScrollViewDelayedTouchesBeganGestureRecognizer>(weak.get()))
                self->wake();
        });
    }

    void wake()
    {
        // Cleared first, so that the next wakeIn, from here or from a new touch, finds no timer
        // pending.
        m_timerPending = false;
        if (!m_deadline)
            return;
        double left = *m_deadline - foundation::now();
        if (left > 0) {
            wakeIn(left);
            return;
        }
        m_deadline.reset();
        // A touch that caught the motion does not fail by resting; it stays held until finish().
        // Any state but Possible is already decided.
        if (!m_caught && state() == UIGestureRecognizerStatePossible)
            msgSend(this, "setState:"_sel, NSInteger(UIGestureRecognizerStateFailed));
    }

    // When the touch has rested long enough, while it is followed.
    std::optional<double> m_deadline;
    // True from wakeIn() until wake(), which keeps a single timer in the queue.
    bool m_timerPending {false};
    bool m_caught {false};
};

VM_DEFINE_CLASS(UIScrollViewDelayedTouchesBeganGestureRecognizer)

void UIScrollViewDelayedTouchesBeganGestureRecognizer::registerClass(
    rt::ClassBuilder<UIScrollViewDelayedTouchesBeganGestureRecognizer>& b)
{
    using C = UIScrollViewDelayedTouchesBeganGestureRecognizer;
    b.method<&C::touchesBegan>("touchesBegan:withEvent:");
    b.method<&C::touchesEnded>("touchesEnded:withEvent:");
    b.method<&C::touchesCancelled>("touchesCancelled:withEvent:");
    b.method<&C::reset>("reset");
}

// Allocates and initialises by message sends, as any Objective-C caller would. The result is null
// if the initialiser returns something other than a T.
template <typename T> RefPtr<T> makeRecognizer(NSObject* target, SEL action)
{
    return dynamicDowncast<T>(
        msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(T::classObject(), "alloc"_sel),
            "initWithTarget:action:"_sel, target, action));
}

} // namespace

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
    b.method<&UIScrollView::delaysContentTouches>("delaysContentTouches");
    b.method<&UIScrollView::setDelaysContentTouches>("setDelaysContentTouches:");
    b.method<&UIScrollView::isDragging>("isDragging");
    b.method<&UIScrollView::isDecelerating>("isDecelerating");
    b.method<&UIScrollView::isTracking>("isTracking");
    b.method<&UIScrollView::panGestureRecognizer>("panGestureRecognizer");
    // The pan created in initWithFrame sends this selector, so the name must match the one given
    // there.
    b.method<&UIScrollView::handlePan>("handlePan:");
    b.method<&UIScrollView::gestureRecognizerShouldBegin>("gestureRecognizerShouldBegin:");
}

RefPtr<NSObject> UIScrollView::initWithFrame(CGRect frame)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(this, UIView::classObject(), "initWithFrame:"_sel, frame);
    if (!self)
        return nullptr;
    setClipsToBounds(true);
    // No target: this recogniser works through its state and its overridden touch methods alone.
    // setScrollEnabled and the delaysContentTouches pair use m_pan and m_delayedTouches without a
    // null check, so they need this initialiser to have run.
    m_delayedTouches = makeRecognizer<UIScrollViewDelayedTouchesBeganGestureRecognizer>(nullptr, nullptr);
    m_delayedTouches->setDelaysTouchesBegan(true);
    addGestureRecognizer(m_delayedTouches.get());
    m_pan = makeRecognizer<UIPanGestureRecognizer>(this, "handlePan:"_sel);
    addGestureRecognizer(m_pan.get());
    return self;
}

void UIScrollView::setContentOffset(CGPoint offset)
{
    rt::assertIsMainThread();
    CGRect bounds = this->bounds();
    // An unchanged offset causes no layout and no delegate call, so a delegate that sets the same
    // offset again from scrollViewDidScroll: does not recurse.
    if (bounds.origin == offset)
        return;
    // The frames of a motion come through here too, so this method must leave m_motion alone. The
    // delegate is told after the bounds have moved and reads the new offset.
    msgSend(this, "setBounds:"_sel, CGRect {offset, bounds.size});
    setNeedsLayout();
    tellDelegate("scrollViewDidScroll:"_sel);
}

void UIScrollView::setContentOffsetAnimated(CGPoint offset, bool animated)
{
    if (!animated) {
        msgSend(this, "setContentOffset:"_sel, offset);
        return;
    }
    // Uses the view animation and not springBack(), so isDecelerating does not change here.
    RefPtr<UIScrollView> protect(this);
    UIViewAnimate(
        springBackDuration, [protect, offset] { msgSend(protect, "setContentOffset:"_sel, offset); });
}

void UIScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

bool UIScrollView::delaysContentTouches() const
{
    return m_delayedTouches->isEnabled();
}

void UIScrollView::setDelaysContentTouches(bool delays)
{
    m_delayedTouches->setEnabled(delays);
}

void UIScrollView::tellDelegate(SEL selector)
{
    // Read once from the weak pointer, so the check and the send concern the same object.
    auto delegate = m_delegate.get();
    if (respondsToSelector(delegate.get(), selector))
        msgSend(delegate, selector, static_cast<NSObject*>(this));
}

CGFloat UIScrollView::maximumOffsetY() const
{
    // Content 1000 high with a bottom inset of 20 in a view 480 high gives 540. Content 300 high
    // gives -160, which the maximum raises to minimumOffsetY(), leaving a single resting offset.
    CGFloat overflow = m_contentSize.height + m_contentInset.bottom - bounds().size.height;
    return std::max(minimumOffsetY(), overflow);
}

CGFloat UIScrollView::maximumOffsetX() const
{
    CGFloat overflow = m_contentSize.width + m_contentInset.right - bounds().size.width;
    return std::max(minimumOffsetX(), overflow);
}

CGPoint UIScrollView::restingOffset(CGPoint offset) const
{
    // std::clamp needs its lower bound not to exceed the upper one; the maximum in both
    // maximumOffset methods ensures that.
    return {std::clamp(offset.x, minimumOffsetX(), maximumOffsetX()),
        std::clamp(offset.y, minimumOffsetY(), maximumOffsetY())};
}

bool UIScrollView::canScrollVertically() const
{
    // Content that exactly fills the view does not scroll unless it always bounces. The horizontal
    // axis has no such exception.
    return m_alwaysBounceVertical
        || m_contentSize.height + m_contentInset.top + m_contentInset.bottom > bounds().size.height;
}

bool UIScrollView::canScrollHorizontally() const
{
    return m_contentSize.width + m_contentInset.left + m_contentInset.right > bounds().size.width;
}

bool UIScrollView::gestureRecognizerShouldBegin(NSObject* recognizer) const
{
    // Only the view's own pan is judged here; other recognisers may begin whatever the content
    // size.
    if (recognizer != m_pan.get())
        return true;
    return m_scrollEnabled && (canScrollVertically() || canScrollHorizontally());
}

void UIScrollView::handlePan(NSObject*)
{
    rt::assertIsMainThread();
    // Delegate calls made during the drag could release the last other reference to the view.
    RefPtr<UIScrollView> protect(this);
    switch (m_pan->state()) {
    case UIGestureRecognizerStateBegan:
        beginDragging();
        // The pan has already travelled when it begins, so that movement is applied now and not at
        // the next change.
        followFinger(m_pan->translationInView(this));
        break;
    case UIGestureRecognizerStateChanged:
        followFinger(m_pan->translationInView(this));
        break;
    case UIGestureRecognizerStateEnded:
        endDragging(m_pan->velocityInView(this));
        break;
    case UIGestureRecognizerStateCancelled:
        // With no velocity it cannot count as a flick, but an offset out of range still springs
        // back.
        endDragging(CGPointZero);
        break;
    default:
        break;
    }
}

void UIScrollView::beginDragging()
{
    if (m_dragging)
        return;
    // Comes before the start offset is read, and lets the delegate hear the end of the old motion
    // before the new drag.
    stopMotion();
    m_dragging = true;
    m_dragStart = contentOffset();
    tellDelegate("scrollViewWillBeginDragging:"_sel);
}

void UIScrollView::followFinger(CGPoint translation)
{
    if (!m_dragging)
        return;
    CGPoint offset = contentOffset();
    // Counted from the drag's start, not from the last offset: from 100, a finger 30 points up
    // (-30) gives 130. Nothing is clamped, so the content can be pulled past its ends; an axis
    // that cannot scroll keeps its offset.
    if (canScrollVertically())
        offset.y = m_dragStart.y - translation.y;
    if (canScrollHorizontally())
        offset.x = m_dragStart.x - translation.x;
    msgSend(this, "setContentOffset:"_sel, offset);
}

void UIScrollView::endDragging(CGPoint fingerVelocity)
{
    if (!m_dragging)
        return;
    CGPoint offset = contentOffset();
    CGPoint resting = restingOffset(offset);
    // The content moves against the finger.
    CGPoint velocity {
        canScrollHorizontally() ? -fingerVelocity.x : 0, canScrollVertically() ? -fingerVelocity.y : 0};
    // The speed over both axes counts: 60 and 90 points a second make about 108, a flick.
    bool flicked = std::hypot(velocity.x, velocity.y) > minimumFlickVelocity;
    bool moves = resting != offset || flicked;
    auto delegate = m_delegate.get();
    SEL didEnd = "scrollViewDidEndDragging:willDecelerate:"_sel;
    if (respondsToSelector(delegate.get(), didEnd))
        msgSend(delegate, didEnd, static_cast<NSObject*>(this), moves);
    // Cleared after the delegate has heard of the drag's end and before any motion starts. Being
    // out of range takes precedence over a flick, whose velocity is then dropped.
    m_dragging = false;
    if (resting != offset)
        springBack(offset, resting);
    else if (flicked)
        decelerate(velocity);
}

void UIScrollView::settle()
{
    CGPoint offset = contentOffset();
    CGPoint resting = restingOffset(offset);
    // A drag or a running motion brings the content to rest by itself.
    if (!m_dragging && !m_decelerating && resting != offset)
        springBack(offset, resting);
}

bool UIScrollView::catchMotion()
{
    if (!m_decelerating)
        return false;
    stopMotion();
    return true;
}

void UIScrollView::stopMotion()
{
    ++m_motion;
    // The flag is already false when the delegate hears, and a second call reports nothing.
    if (std::exchange(m_decelerating, false))
        tellDelegate("scrollViewDidEndDecelerating:"_sel);
}

void UIScrollView::springBack(CGPoint from, CGPoint to)
{
    // All frames are queued at once under this number, and they keep the view alive until the last
    // has fired, even after the motion is stopped.
    unsigned motion = ++m_motion;
    m_decelerating = true;
    tellDelegate("scrollViewWillBeginDecelerating:"_sel);
    RefPtr<UIScrollView> protect(this);
    for (int frame = 1; frame <= springBackFrames; ++frame) {
        double progress = double(frame) / springBackFrames;
        RunLoop::main().dispatchAfter(RunLoop::Seconds(springBackDuration * progress), [=] {
            if (protect->m_motion != motion)
                return;
            // Cubic ease-out: from -80 to 0, frame 9 of 18 has progress 0.5, eased 0.875, offset
            // -10. The last frame uses the target itself, free of rounding.
            double eased = 1 - std::pow(1 - progress, 3);
            CGPoint offset = frame == springBackFrames
                ? to
                : CGPoint {from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased};
            msgSend(protect, "setContentOffset:"_sel, offset);
            if (frame == springBackFrames)
                protect->stopMotion();
        });
    }
}

namespace {

// Both the decay and the distance of a deceleration frame use this nominal step, not the time
// measured between frames.
constexpr double frameSeconds = 1.0 / 60;

} // namespace

void UIScrollView::decelerate(CGPoint velocity)
{
    unsigned motion = ++m_motion;
    m_decelerating = true;
    tellDelegate("scrollViewWillBeginDecelerating:"_sel);
    decelerationFrame(motion, velocity);
}

void UIScrollView::decelerationFrame(unsigned motion, CGPoint velocity)
{
    RefPtr<UIScrollView> protect(this);
    // Queues one frame, which queues the next with the reduced velocity until the motion stops.
    RunLoop::main().dispatchAfter(RunLoop::Seconds(frameSeconds), [protect, motion, velocity] {
        if (protect->m_motion != motion)
            return;
        // The rate is per millisecond, so a frame keeps 0.998 to the power 16.67, about 0.967. A
        // speed of 600 falls to about 580 and moves the content some 9.7 points.
        double decay = std::pow(decelerationRate, frameSeconds * 1000);
        CGPoint next {velocity.x * decay, velocity.y * decay};
        CGPoint offset = protect->contentOffset();
        CGPoint moved {offset.x + next.x * frameSeconds, offset.y + next.y * frameSeconds};
        CGPoint clamped = protect->restingOffset(moved);
        msgSend(protect, "setContentOffset:"_sel, clamped);
        // Meeting the end of the range on one axis stops both.
        if (clamped != moved || std::hypot(next.x, next.y) < 1)
            protect->stopMotion();
        else
            protect->decelerationFrame(motion, next);
    });
}
