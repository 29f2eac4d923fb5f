/*
 * Keeps a control's list of target, action and event-mask entries and turns events into messages.
 * A tap enters at touchUpInside(), which sends sendActionsForControlEvents: for touch down and
 * then touch up; that method picks the matching entries and passes each live target to
 * sendAction:to:forEvent:, which shapes the final call. These steps are sent as messages, not
 * called directly, so a replaced method takes part. The enabled, selected and highlighted flags
 * feed state(), and changing one asks for a redraw.
 */
#include "UIControl.h"

#include <runtime/MainThread.h>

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

bool UIControl::acceptsTouches() const
{
    if (!m_enabled)
        return false;
    // A hidden or nearly transparent ancestor blocks touches too. Each view's own alpha is tested,
    // not the product: two nested views at 0.1 both pass.
    for (const UIView* view = this; view; view = view->superview().get()) {
        if (view->isHidden() || view->alpha() <= 0.01)
            return false;
    }
    return true;
}

void UIControl::touchUpInside()
{
    rt::assertIsMainThread();
    if (!acceptsTouches())
        return;
    RefPtr<UIControl> protect(this);
    msgSend(this, "setHighlighted:"_sel, true);
    msgSend(this, "sendActionsForControlEvents:"_sel, NSUInteger(UIControlEventTouchDown));
    // The highlight goes before the touch-up actions are sent, so they find the control in its
    // resting state.
    msgSend(this, "setHighlighted:"_sel, false);
    msgSend(this, "sendActionsForControlEvents:"_sel, NSUInteger(UIControlEventTouchUpInside));
}
