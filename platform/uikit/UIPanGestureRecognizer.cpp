#include "UIPanGestureRecognizer.h"

#include <cmath>

VM_DEFINE_CLASS(UIPanGestureRecognizer)

void UIPanGestureRecognizer::registerClass(rt::ClassBuilder<UIPanGestureRecognizer>& b)
{
    using C = UIPanGestureRecognizer;
    b.method<&C::translationInView>("translationInView:");
    b.method<&C::setTranslationInView>("setTranslation:inView:");
    b.method<&C::velocityInView>("velocityInView:");
    b.method<&C::touchesBegan>("touchesBegan:withEvent:");
    b.method<&C::touchesMoved>("touchesMoved:withEvent:");
    b.method<&C::touchesEnded>("touchesEnded:withEvent:");
    b.method<&C::touchesCancelled>("touchesCancelled:withEvent:");
    b.method<&C::reset>("reset");
}

CGPoint UIPanGestureRecognizer::translationInView(NSObject*) const
{
    return {m_last.x - m_origin.x, m_last.y - m_origin.y};
}

void UIPanGestureRecognizer::setTranslationInView(CGPoint translation, NSObject*)
{
    m_origin = {m_last.x - translation.x, m_last.y - translation.y};
}

CGPoint UIPanGestureRecognizer::velocityInView(NSObject*) const
{
    return m_velocity.velocity();
}

void UIPanGestureRecognizer::record(const UITouch& touch)
{
    m_last = touch.locationInView(nullptr);
    m_velocity.add(touch.timestamp(), m_last);
}

void UIPanGestureRecognizer::touchesBegan(NSObject* touches, NSObject*)
{
    forEachTouchOf(touches, [&](UITouch& touch) {
        m_velocity.clear();
        record(touch);
        m_origin = m_last;
    });
}

void UIPanGestureRecognizer::touchesMoved(NSObject* touches, NSObject*)
{
    forEachTouchOf(touches, [&](UITouch& touch) {
        record(touch);
        if (state() == UIGestureRecognizerStatePossible) {
            CGPoint moved = translationInView(nullptr);
            if (std::hypot(moved.x, moved.y) > hysteresis)
                msgSend(this, "setState:"_sel, NSInteger(UIGestureRecognizerStateBegan));
        } else
            msgSend(this, "setState:"_sel, NSInteger(UIGestureRecognizerStateChanged));
    });
}

void UIPanGestureRecognizer::touchesEnded(NSObject* touches, NSObject*)
{
    forEachTouchOf(touches, [&](UITouch& touch) {
        record(touch);
        bool panning = state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged;
        msgSend(this, "setState:"_sel,
            NSInteger(panning ? UIGestureRecognizerStateEnded : UIGestureRecognizerStateFailed));
    });
}

void UIPanGestureRecognizer::touchesCancelled(NSObject*, NSObject*)
{
    bool panning = state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged;
    msgSend(this, "setState:"_sel,
        NSInteger(panning ? UIGestureRecognizerStateCancelled : UIGestureRecognizerStateFailed));
}

void UIPanGestureRecognizer::reset()
{
    m_velocity.clear();
    m_origin = m_last = CGPointZero;
}
