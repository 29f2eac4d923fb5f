/*
 * Holds the touches of one digitizer report and answers queries about them. The queries by view,
 * window or recogniser filter m_touches into a new set on each call, while touchSet keeps one set
 * of the whole list. A later report can go into the same event through reuse, and clearTouches
 * drops the list and the kept set together so that they cannot disagree.
 */
#include "UIEvent.h"

#include <foundation/NSSet.h>

#include <algorithm>

#include "UIGestureRecognizer.h"
#include "UITouch.h"
#include "UIWindow.h"

VM_DEFINE_CLASS(UIEvent)

void UIEvent::registerClass(rt::ClassBuilder<UIEvent>& b)
{
    b.method<&UIEvent::type>("type");
    b.method<&UIEvent::timestamp>("timestamp");
    b.method<&UIEvent::allTouches>("allTouches");
    b.method<&UIEvent::touchesForView>("touchesForView:");
    b.method<&UIEvent::touchesForWindow>("touchesForWindow:");
    b.method<&UIEvent::touchesForGestureRecognizer>("touchesForGestureRecognizer:");
}

Ref<UIEvent> UIEvent::create(std::vector<RefPtr<UITouch>> touches, double timestamp)
{
    auto event = makeRef<UIEvent>();
    event->m_touches = std::move(touches);
    event->m_timestamp = timestamp;
    return event;
}

void UIEvent::reuse(UITouch* touch, double timestamp)
{
    // While the same single touch goes on, only the time changes, so the set made by touchSet
    // survives a run of moves.
    m_timestamp = timestamp;
    if (m_touches.size() == 1 && m_touches.front() == touch)
        return;
    clearTouches();
    m_touches.emplace_back(touch);
}

void UIEvent::clearTouches()
{
    m_touches.clear();
    m_touchSet = nullptr;
}

NSSet* UIEvent::touchSet()
{
    // The event owns this set: the bare pointer is good only until clearTouches, or a reuse with
    // another touch, lets it go.
    if (!m_touchSet)
        m_touchSet = NSSet::create({m_touches.begin(), m_touches.end()});
    return m_touchSet.get();
}

namespace {

template <typename Keep> RefPtr<NSSet> touchesWhere(const std::vector<RefPtr<UITouch>>& touches, Keep keep)
{
    NSSet::Objects kept;
    for (auto& touch : touches) {
        // Entries are dereferenced unchecked, so the list must never hold a null touch.
        if (keep(*touch))
            kept.push_back(touch);
    }
    return NSSet::create(kept);
}

} // namespace

RefPtr<NSSet> UIEvent::allTouches() const
{
    return touchesWhere(m_touches, [](const UITouch&) { return true; });
}

RefPtr<NSSet> UIEvent::touchesForView(NSObject* view) const
{
    return touchesWhere(m_touches, [&](const UITouch& touch) { return touch.view().get() == view; });
}

RefPtr<NSSet> UIEvent::touchesForWindow(NSObject* window) const
{
    return touchesWhere(m_touches, [&](const UITouch& touch) { return touch.window().get() == window; });
}

RefPtr<NSSet> UIEvent::touchesForGestureRecognizer(NSObject* recognizer) const
{
    return touchesWhere(m_touches, [&](const UITouch& touch) {
        auto& recognizers = touch.recognizers();
        return std::any_of(recognizers.begin(), recognizers.end(),
            [&](const RefPtr<UIGestureRecognizer>& each) { return each.get() == recognizer; });
    });
}
