/*
 * Keeps observations in registration order under a lock and calls the matching ones on the main
 * thread. Delivery copies shared pointers to the matches, then makes each call with the lock
 * released, so that a callback can itself add or remove observers. Changes made meanwhile count
 * for the observations already picked, while one added during a delivery waits for the next.
 */
#include "ObserverList.h"

#include <foundation/NSString.h>
#include <runtime/MainThread.h>

namespace notify {

void ObserverList::add(const ObserverInfo& info, CFNotificationCallback callback)
{
    if (!callback)
        return;
    std::lock_guard guard(m_lock);
    for (auto& observation : m_observations) {
        auto& existing = observation->info;
        if (existing.observer == info.observer && existing.name == info.name
            && existing.object == info.object) {
            // Updated in place, so the observation keeps its position in the order and a delivery
            // under way uses the new callback.
            existing.behavior = info.behavior;
            observation->callback = callback;
            return;
        }
    }
    m_observations.push_back(std::make_shared<Observation>(Observation {info, callback}));
}

void ObserverList::remove(const void* observer, const std::optional<std::string>& name, const void* object)
{
    std::lock_guard guard(m_lock);
    std::erase_if(m_observations, [&](const std::shared_ptr<Observation>& observation) {
        auto& info = observation->info;
        // A given name does not match an observation registered without one: removing "a" leaves
        // the observer's null-name observation, which goes only when the name is null here too.
        bool matches
            = info.observer == observer && (!name || info.name == name) && (!object || info.object == object);
        // The flag tells a delivery that already copied this pointer to skip it; erasing from the
        // list alone would not reach that copy.
        if (matches)
            observation->removed = true;
        return matches;
    });
}

bool ObserverList::isEmpty() const
{
    std::lock_guard guard(m_lock);
    return m_observations.empty();
}

std::vector<ObserverInfo> ObserverList::observers() const
{
    std::lock_guard guard(m_lock);
    std::vector<ObserverInfo> list;
    for (auto& observation : m_observations)
        list.push_back(observation->info);
    return list;
}

void ObserverList::deliver(CFNotificationCenterRef center, CFStringRef name, CFDictionaryRef userInfo) const
{
    rt::assertIsMainThread();
    if (!name)
        return;
    std::vector<std::shared_ptr<Observation>> matching;
    {
        std::lock_guard guard(m_lock);
        for (auto& observation : m_observations) {
            // The observation's object plays no part in matching, and the callback gets null for
            // it.
            if (!observation->info.name || *observation->info.name == name->utf8())
                matching.push_back(observation);
        }
    }
    for (auto& observation : matching) {
        CFNotificationCallback callback;
        {
            // An earlier callback may have removed this one.
            std::lock_guard guard(m_lock);
            if (observation->removed)
                continue;
            callback = observation->callback;
        }
        callback(center, const_cast<void*>(observation->info.observer), name, nullptr, userInfo);
    }
}

} // namespace notify
