#pragma once

// The observations of one notification centre, in registration order. An
// observation is one observer's interest in one name (or, where the centre
// allows it, every name) and one object; registering the same observer, name
// and object again updates the callback and behaviour in place rather than
// calling twice. Any thread may add or remove; delivery happens on the main
// thread. Observations removed during a delivery are not called afterwards;
// those added during it are called from the next delivery on.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "NotifyTypes.h"

namespace notify {

struct ObserverInfo {
    const void* observer {nullptr};
    // No name: every name.
    std::optional<std::string> name;
    const void* object {nullptr};
    CFNotificationSuspensionBehavior behavior {CFNotificationSuspensionBehaviorDeliverImmediately};
};

class ObserverList {
public:
    void add(const ObserverInfo&, CFNotificationCallback);
    // No name or a nil object matches every name or object of the observer.
    void remove(const void* observer, const std::optional<std::string>& name, const void* object);
    bool isEmpty() const;
    std::vector<ObserverInfo> observers() const;

    // Calls each observation of the name in order. Neither centre's
    // notifications carry an object, so the registered object only
    // identifies the observation; it never filters.
    void deliver(CFNotificationCenterRef, CFStringRef name, CFDictionaryRef userInfo) const;

private:
    struct Observation {
        ObserverInfo info;
        CFNotificationCallback callback {nullptr};
        bool removed {false};
    };

    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<Observation>> m_observations;
};

} // namespace notify
