/*
 * Keeps a recogniser's targets, followed touches and state, and carries a state change to those it
 * concerns. A subclass reads the touch messages and calls setState, which asks shouldBegin where
 * needed, stores the outcome, sends the actions and then tells the touches' windows through
 * announceChange. Touches come in by addTouch and go by removeTouch; when the last one goes, the
 * recogniser is back in Possible for the next gesture. Targets, view and delegate are held weakly
 * and may be gone by the time they are used.
 */
#include "UIGestureRecognizer.h"

#include <runtime/MainThread.h>

#include <foundation/NSSet.h>

#include <algorithm>

#include "UIView.h"
#include "UIWindow.h"

VM_DEFINE_CLASS(UIGestureRecognizer)

void UIGestureRecognizer::registerClass(rt::ClassBuilder<UIGestureRecognizer>& b)
{
    using C = UIGestureRecognizer;
    b.method<&C::init>("init");
    b.method<&C::initWithTargetAction>("initWithTarget:action:");
    b.method<&C::addTargetAction>("addTarget:action:");
    b.method<&C::removeTargetAction>("removeTarget:action:");
    b.method<&C::state>("state");
    b.method<&C::setState>("setState:");
    b.method<&C::view>("view");
    b.method<&C::delegate>("delegate");
    b.method<&C::setDelegate>("setDelegate:");
    b.method<&C::isEnabled>("isEnabled");
    b.method<&C::setEnabled>("setEnabled:");
    b.method<&C::cancelsTouchesInView>("cancelsTouchesInView");
    b.method<&C::setCancelsTouchesInView>("setCancelsTouchesInView:");
    b.method<&C::delaysTouchesBegan>("delaysTouchesBegan");
    b.method<&C::setDelaysTouchesBegan>("setDelaysTouchesBegan:");
    b.method<&C::numberOfTouches>("numberOfTouches");
    b.method<&C::locationInView>("locationInView:");
    b.method<&C::touchesBegan>("touchesBegan:withEvent:");
    b.method<&C::touchesMoved>("touchesMoved:withEvent:");
    b.method<&C::touchesEnded>("touchesEnded:withEvent:");
    b.method<&C::touchesCancelled>("touchesCancelled:withEvent:");
    b.method<&C::reset>("reset");
}

UIGestureRecognizer::UIGestureRecognizer() = default;
UIGestureRecognizer::~UIGestureRecognizer() = default;

RefPtr<UIView> UIGestureRecognizer::view() const
{
    return m_view.get();
}

void UIGestureRecognizer::setView(UIView* view)
{
    m_view = view;
}

RefPtr<NSObject> UIGestureRecognizer::init()
{
    // Sent as a message so that a subclass's own initWithTarget:action: runs for a plain init too;
    // the null target adds no entry.
    return msgSend<RefPtr<NSObject>>(this, "initWithTarget:action:"_sel, nullptr, SEL(nullptr));
}

RefPtr<NSObject> UIGestureRecognizer::initWithTargetAction(NSObject* target, SEL action)
{
    addTargetAction(target, action);
    return this;
}

void UIGestureRecognizer::addTargetAction(NSObject* target, SEL action)
{
    if (!target || !action)
        return;
    for (auto& existing : m_targets) {
        if (existing.target.get().get() == target && existing.action == action)
            return;
    }
    m_targets.push_back({target, action});
}

void UIGestureRecognizer::removeTargetAction(NSObject* target, SEL action)
{
    // Null is a wildcard on either side: a null target with an action removes that action from
    // every target, and two nulls empty the list.
    std::erase_if(m_targets, [&](const Target& entry) {
        return (!target || entry.target.get().get() == target) && (!action || entry.action == action);
    });
}

void UIGestureRecognizer::setState(NSInteger state)
{
    rt::assertIsMainThread();
    // Changed may repeat, as a continuous gesture reports move after move; a repeat of another
    // state sends nothing.
    if (state == m_state && state != UIGestureRecognizerStateChanged)
        return;
    // An action sent below may drop the last outside reference to this recogniser.
    RefPtr<UIGestureRecognizer> protect(this);
    // Only the step from Possible to Began or Recognized needs consent. If a pan asks for Began
    // and its delegate answers NO, the state becomes Failed: no action goes out and m_tookTouches
    // stays as it was, but the windows are still told.
    bool takes = m_state == UIGestureRecognizerStatePossible
        && (state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateRecognized);
    if (takes && !shouldBegin()) {
        state = UIGestureRecognizerStateFailed;
        takes = false;
    }
    // State and m_tookTouches are set before anyone is called, so targets and windows that ask see
    // the new values.
    m_state = state;
    if (takes)
        m_tookTouches = true;
    if (state != UIGestureRecognizerStateFailed && state != UIGestureRecognizerStatePossible)
        sendActions();
    announceChange();
}

bool UIGestureRecognizer::shouldBegin()
{
    auto delegate = m_delegate.get();
    SEL ask = "gestureRecognizerShouldBegin:"_sel;
    // The delegate may leave the method out, so it is checked first; views are asked directly, as
    // UIView has the method itself. The first NO settles it.
    if (respondsToSelector(delegate.get(), ask)
        && !msgSend<bool>(delegate, ask, static_cast<NSObject*>(this)))
        return false;
    for (auto& touch : m_touches) {
        auto& view = touch->view();
        if (view && !msgSend<bool>(view, ask, static_cast<NSObject*>(this)))
            return false;
    }
    return true;
}

void UIGestureRecognizer::sendActions()
{
    // A copy, because an action may add or remove targets while the loop runs. A target removed by
    // an earlier action still gets its own in this round.
    auto targets = m_targets;
    for (auto& entry : targets) {
        auto target = entry.target.get();
        if (!target)
            continue;
        if (entry.action->argumentCount)
            msgSend(target, entry.action, static_cast<NSObject*>(this));
        else
            msgSend(target, entry.action);
    }
}

void UIGestureRecognizer::announceChange()
{
    // A touch keeps its window, and the window protects the touch it is told of.
    if (m_touches.size() == 1) {
        UITouch* touch = m_touches.front().get();
        if (auto& window = touch->window())
            window->gestureDecisionChanged(touch);
        return;
    }
    // Copied so that the loop stays valid if a window's answer changes m_touches.
    auto touches = m_touches;
    for (auto& touch : touches) {
        if (auto& window = touch->window())
            window->gestureDecisionChanged(touch.get());
    }
}

void UIGestureRecognizer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // A gesture in progress ends as Cancelled, which sends the actions; one still undecided fails,
    // which sends none. A finished state is left alone.
    if (!enabled && (m_state == UIGestureRecognizerStateBegan || m_state == UIGestureRecognizerStateChanged))
        setState(UIGestureRecognizerStateCancelled);
    else if (!enabled && m_state == UIGestureRecognizerStatePossible && !m_touches.empty())
        setState(UIGestureRecognizerStateFailed);
    m_enabled = enabled;
}

CGPoint UIGestureRecognizer::locationInView(NSObject* view) const
{
    if (m_touches.empty())
        return CGPointZero;
    // The plain average: touches at (10, 20) and (30, 60) give (20, 40).
    CGPoint sum {};
    for (auto& touch : m_touches) {
        CGPoint point = touch->locationInView(view);
        sum.x += point.x;
        sum.y += point.y;
    }
    auto count = CGFloat(m_touches.size());
    return {sum.x / count, sum.y / count};
}

void UIGestureRecognizer::touchesBegan(NSObject*, NSObject*)
{
}

void UIGestureRecognizer::touchesMoved(NSObject*, NSObject*)
{
}

void UIGestureRecognizer::touchesEnded(NSObject*, NSObject*)
{
}

void UIGestureRecognizer::touchesCancelled(NSObject*, NSObject*)
{
}

void UIGestureRecognizer::reset()
{
}

bool UIGestureRecognizer::isTracking() const
{
    return m_enabled
        && (m_state == UIGestureRecognizerStatePossible || m_state == UIGestureRecognizerStateBegan
            || m_state == UIGestureRecognizerStateChanged);
}

void UIGestureRecognizer::addTouch(UITouch* touch)
{
    // A touch listed twice would count double in numberOfTouches and pull locationInView towards
    // itself.
    if (std::find(m_touches.begin(), m_touches.end(), touch) == m_touches.end())
        m_touches.push_back(touch);
}

// The touch that leaves holds the recogniser until it has left.
void UIGestureRecognizer::removeTouch(UITouch* touch)
{
    std::erase(m_touches, touch);
    if (!m_touches.empty())
        return;
    if (m_state == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
    // A subclass's reset runs while the final state can still be read; any state it sets is
    // overwritten by the next line.
    msgSend(this, "reset"_sel);
    m_state = UIGestureRecognizerStatePossible;
    m_tookTouches = false;
}
