#pragma once

// What every centre handed out as a CFNotificationCenterRef does, so that
// the CoreFoundation calls work on any of them.

#include "ObserverList.h"

class CFNotificationCenter {
public:
    virtual ~CFNotificationCenter() = default;

    virtual void addObserver(const void* observer, CFNotificationCallback, CFStringRef name,
        const void* object, CFNotificationSuspensionBehavior)
        = 0;
    virtual void removeObserver(const void* observer, CFStringRef name, const void* object) = 0;
    virtual void post(CFStringRef name, CFDictionaryRef userInfo) = 0;

    const notify::ObserverList& observers() const { return m_observers; }

protected:
    notify::ObserverList m_observers;
};
