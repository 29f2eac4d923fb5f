#pragma once

// A reference that does not keep its object, as a property of the platform
// declared assign: the object's owner must keep it. Unlike WeakPtr it never
// turns nil on its own: using it after the object was freed is the zombie
// report that a phone would crash with, naming the object's class and the
// message it was about to receive.

#include "Exception.h"
#include "Runtime.h"
#include "WeakPtr.h"

template <typename T> class UnretainedPtr {
public:
    UnretainedPtr() = default;
    UnretainedPtr(const T* object) { assign(object); }
    UnretainedPtr& operator=(const T* object)
    {
        assign(object);
        return *this;
    }

    bool isNull() const { return !m_address; }
    const void* address() const { return m_address; }

    // The object, about to receive the named message; nil when none was set.
    RefPtr<T> get(const char* selector) const
    {
        if (!m_address)
            return nullptr;
        auto object = m_weak.get();
        if (!object)
            rt::messageToFreedObject(m_className, selector, m_address, "");
        return object;
    }

private:
    void assign(const T* object)
    {
        m_weak = object;
        m_address = object;
        m_className = object ? object_getClassName(object) : nullptr;
    }

    WeakPtr<T> m_weak;
    const void* m_address {nullptr};
    const char* m_className {nullptr};
};
