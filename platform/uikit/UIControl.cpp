#include "UIControl.h"

#include <runtime/MainThread.h>

#include <utility>

#include "UITapGestureRecognizer.h"
#include "UITouch.h"

VM_DEFINE_CLASS(UIControl)

void UIControl::registerClass(rt::ClassBuilder<UIControl>& b)
{
    b.method<&UIControl::addTargetActionForControlEvents>("addTarget:action:forControlEvents:");
    b.method<&UIControl::removeTargetActionForControlEvents>("removeTarget:action:forControlEvents:");
    b.method<&UIControl::sendActionsForControlEvents>("sendActionsForControlEvents:");
    b.method<&UIControl::sendActionToForEvent>("sendAction:to:forEvent:");
    b.method<&UIControl::isEnabled>("isEnabled");
    b.method<&UIControl::setEnabled>("setEnabled:");
    b.method<&UIControl::isSelected>("isSelected");
    b.method<&UIControl::setSelected>("setSelected:");
    b.method<&UIControl::isHighlighted>("isHighlighted");
    b.method<&UIControl::setHighlighted>("setHighlighted:");
    b.method<&UIControl::state>("state");
    b.method<&UIControl::isTracking>("isTracking");
    b.method<&UIControl::isTouchInside>("isTouchInside");
    b.method<&UIControl::beginTrackingWithTouch>("beginTrackingWithTouch:withEvent:");
    b.method<&UIControl::continueTrackingWithTouch>("continueTrackingWithTouch:withEvent:");
    b.method<&UIControl::endTrackingWithTouch>("endTrackingWithTouch:withEvent:");
    b.method<&UIControl::cancelTrackingWithEvent>("cancelTrackingWithEvent:");
    b.method<&UIControl::touchesBegan>("touchesBegan:withEvent:");
    b.method<&UIControl::touchesMoved>("touchesMoved:withEvent:");
    b.method<&UIControl::touchesEnded>("touchesEnded:withEvent:");
    b.method<&UIControl::touchesCancelled>("touchesCancelled:withEvent:");
    b.method<&UIControl::hitTestWithEvent>("hitTest:withEvent:");
    b.method<&UIControl::gestureRecognizerShouldBegin>("gestureRecognizerShouldBegin:");
}

void UIControl::addTargetActionForControlEvents(NSObject* target, SEL action, NSUInteger events)
{
    rt::assertIsMainThread();
    if (!action || !events)
        return;
    // One entry serves each target and action pair. Adding touch down (1) and later touch up
    // inside (64) leaves a single entry with mask 65, so the action is not sent twice for one
    // event.
    for (auto& existing : m_actions) {
        if (existing.target.get().get() == target && existing.action == action) {
            existing.events |= events;
            return;
        }
    }
    m_actions.push_back({target, action, events});
}

void UIControl::removeTargetActionForControlEvents(NSObject* target, SEL action, NSUInteger events)
{
    // A null target or action matches every entry. Only the given bits are cleared: mask 65 with
    // 64 removed stays registered with 1, and an entry is erased once its mask is 0.
    for (auto& existing : m_actions) {
        if ((!target || existing.target.get().get() == target) && (!action || existing.action == action))
            existing.events &= ~events;
    }
    std::erase_if(m_actions, [](const Action& entry) { return !entry.events; });
}

void UIControl::sendActionsForControlEvents(NSUInteger events)
{
    rt::assertIsMainThread();
    // An action may drop the last reference to the control, so it is held until the loop ends.
    RefPtr<UIControl> protect(this);
    // The loop runs over a copy because an action may add or remove targets, which would
    // invalidate iterators into m_actions.
    auto actions = m_actions;
    for (auto& entry : actions) {
        if (!(entry.events & events))
            continue;
        // The strong reference taken here keeps the target alive while its action runs.
        if (auto target = entry.target.get())
            msgSend(this, "sendAction:to:forEvent:"_sel, entry.action, target.get(), nullptr);
    }
}

void UIControl::sendActionToForEvent(SEL action, NSObject* target, NSObject*)
{
    if (!target || !action)
        return;
    // An action answers nothing or an object, which the control ignores.
    Method method = class_getInstanceMethod(object_getClass(target), action);
    // With no method there is no signature to consult, so the message goes out in its usual form,
    // with the control as argument.
    if (!method) {
        msgSend(target, action, static_cast<NSObject*>(this));
        return;
    }
    // A type encoding starts with the return type, and '@' stands for an object. The call must be
    // made with the matching return type, so that a returned object is received in a RefPtr.
    bool answersObject = method_getTypeEncoding(method)[0] == '@';
    if (action->argumentCount == 0) {
        if (answersObject)
            msgSend<RefPtr<NSObject>>(target, action);
        else
            msgSend(target, action);
    } else if (answersObject)
        msgSend<RefPtr<NSObject>>(target, action, static_cast<NSObject*>(this));
    else
        msgSend(target, action, static_cast<NSObject*>(this));
}

void UIControl::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

void UIControl::setSelected(bool selected)
{
    m_selected = selected;
    setNeedsDisplay();
}

void UIControl::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

NSUInteger UIControl::state() const
{
    // The flags combine: a control that is disabled and selected gives 2 | 4 = 6.
    NSUInteger state = UIControlStateNormal;
    if (m_highlighted)
        state |= UIControlStateHighlighted;
    if (!m_enabled)
        state |= UIControlStateDisabled;
    if (m_selected)
        state |= UIControlStateSelected;
    return state;
}

bool UIControl::beginTrackingWithTouch(NSObject*, NSObject*)
{
    return true;
}

bool UIControl::continueTrackingWithTouch(NSObject*, NSObject*)
{
    return true;
}

void UIControl::endTrackingWithTouch(NSObject*, NSObject*)
{
}

void UIControl::cancelTrackingWithEvent(NSObject*)
{
}

namespace {

void send(UIControl* control, NSUInteger events)
{
    msgSend(control, "sendActionsForControlEvents:"_sel, events);
}

} // namespace

bool UIControl::isWithinTrackingMargin(NSObject* object) const
{
    auto* touch = dynamicDowncast<UITouch>(object);
    return touch
        && CGRectContainsPoint(CGRectInset(bounds(), -trackingMargin, -trackingMargin),
            touch->locationInView(const_cast<UIControl*>(this)));
}

void UIControl::touchesBegan(NSObject* touches, NSObject* event)
{
    auto touch = UITouchAnyOf(touches);
    if (!touch)
        return;
    RefPtr<UIControl> protect(this);
    m_touchInside = true;
    msgSend(this, "setHighlighted:"_sel, true);
    m_tracking = msgSend<bool>(this, "beginTrackingWithTouch:withEvent:"_sel, touch, event);
    NSUInteger events = UIControlEventTouchDown;
    if (touch->tapCount() > 1)
        events |= UIControlEventTouchDownRepeat;
    send(this, events);
}

void UIControl::touchesMoved(NSObject* touches, NSObject* event)
{
    auto touch = UITouchAnyOf(touches);
    if (!touch)
        return;
    RefPtr<UIControl> protect(this);
    bool wasInside = m_touchInside;
    m_touchInside = isWithinTrackingMargin(touch);
    if (m_touchInside != m_highlighted)
        msgSend(this, "setHighlighted:"_sel, m_touchInside);
    if (m_tracking)
        m_tracking = msgSend<bool>(this, "continueTrackingWithTouch:withEvent:"_sel, touch, event);
    NSUInteger events = m_touchInside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    if (wasInside != m_touchInside)
        events |= m_touchInside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    send(this, events);
}

void UIControl::touchesEnded(NSObject* touches, NSObject* event)
{
    auto touch = UITouchAnyOf(touches);
    if (!touch)
        return;
    RefPtr<UIControl> protect(this);
    m_touchInside = isWithinTrackingMargin(touch);
    msgSend(this, "setHighlighted:"_sel, false);
    if (std::exchange(m_tracking, false))
        msgSend(this, "endTrackingWithTouch:withEvent:"_sel, touch, event);
    send(this, m_touchInside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
    m_touchInside = false;
}

void UIControl::touchesCancelled(NSObject*, NSObject* event)
{
    RefPtr<UIControl> protect(this);
    m_touchInside = false;
    msgSend(this, "setHighlighted:"_sel, false);
    if (std::exchange(m_tracking, false))
        msgSend(this, "cancelTrackingWithEvent:"_sel, event);
    send(this, UIControlEventTouchCancel);
}

RefPtr<UIView> UIControl::hitTestWithEvent(CGPoint point, NSObject* event)
{
    if (!m_enabled)
        return nullptr;
    return msgSendSuper<RefPtr<UIView>>(this, UIView::classObject(), "hitTest:withEvent:"_sel, point, event);
}

bool UIControl::gestureRecognizerShouldBegin(NSObject* object) const
{
    auto* tap = dynamicDowncast<UITapGestureRecognizer>(object);
    return !tap || tap->view().get() == this || tap->numberOfTapsRequired() != 1
        || tap->numberOfTouchesRequired() != 1;
}
