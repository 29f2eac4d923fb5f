/*
 * Holds the state of one finger, which create starts and update moves on. Both positions are
 * stored in window coordinates and turned into a view's when asked for, so the answer follows
 * where that view lies at the time of the call.
 */
#include "UITouch.h"

#include <foundation/NSArray.h>
#include <foundation/NSSet.h>

#include "UIGestureRecognizer.h"
#include "UIWindow.h"

VM_DEFINE_CLASS(UITouch)

void UITouch::registerClass(rt::ClassBuilder<UITouch>& b)
{
    b.method<&UITouch::phase>("phase");
    b.method<&UITouch::timestamp>("timestamp");
    b.method<&UITouch::tapCount>("tapCount");
    b.method<&UITouch::window>("window");
    b.method<&UITouch::view>("view");
    b.method<&UITouch::locationInView>("locationInView:");
    b.method<&UITouch::previousLocationInView>("previousLocationInView:");
    b.method<&UITouch::gestureRecognizers>("gestureRecognizers");
}

UITouch* UITouchAnyOf(NSObject* touches)
{
    // Looks at the first object alone; null for anything but a set, for an empty set, or when that
    // object is not a touch.
    auto* set = dynamicDowncast<NSSet>(touches);
    if (!set || set->objects().empty())
        return nullptr;
    return dynamicDowncast<UITouch>(set->objects().front().get());
}

// Defined here, where the classes its RefPtr members point to are included; the header only
// forward-declares them.
UITouch::UITouch() = default;
UITouch::~UITouch() = default;

void UITouch::setRecognizers(std::vector<RefPtr<UIGestureRecognizer>> recognizers)
{
    m_recognizers = std::move(recognizers);
}

Ref<UITouch> UITouch::create(
    RefPtr<UIWindow> window, RefPtr<UIView> view, CGPoint inWindow, double timestamp, NSUInteger tapCount)
{
    auto touch = makeRef<UITouch>();
    touch->m_window = std::move(window);
    touch->m_view = std::move(view);
    // Both start at the landing point, so a new touch shows no movement.
    touch->m_location = touch->m_previousLocation = inWindow;
    touch->m_timestamp = timestamp;
    touch->m_tapCount = tapCount;
    return touch;
}

void UITouch::update(NSInteger phase, CGPoint inWindow, double timestamp)
{
    m_phase = phase;
    // Saved before the new point overwrites it: a move from (10, 10) to (10, 14) leaves (10, 10)
    // as the previous one.
    m_previousLocation = m_location;
    m_location = inWindow;
    m_timestamp = timestamp;
}

CGPoint UITouch::inView(CGPoint inWindow, NSObject* object) const
{
    auto* view = dynamicDowncast<UIView>(object);
    // With no view to convert to, or no window to convert from, the window point is returned
    // unchanged.
    if (!view || !m_window)
        return inWindow;
    return view->convertPointFromView(inWindow, m_window.get());
}

CGPoint UITouch::locationInView(NSObject* view) const
{
    return inView(m_location, view);
}

CGPoint UITouch::previousLocationInView(NSObject* view) const
{
    return inView(m_previousLocation, view);
}

RefPtr<NSArray> UITouch::gestureRecognizers() const
{
    return NSArray::create(NSArray::Objects(m_recognizers.begin(), m_recognizers.end()));
}
