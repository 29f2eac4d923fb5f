#pragma once

// A zeroing weak reference, as the platform's weak references: it answers
// nil once the object has been destroyed, and never keeps it alive.

#include "Object.h"

namespace rt {

// Shared between an object and its weak references. The target is cleared
// under a lock before the object is destroyed, so a weak reference never
// hands out a dying object.
class WeakControl {
public:
    explicit WeakControl(const NSObject* target)
        : m_target(target)
    {
    }
    void retain() const { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void release() const
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // A strong reference to the target, or nil once it is gone.
    RefPtr<NSObject> strongTarget() const;
    // Called by the dying object, with its count already at zero.
    void clear();

private:
    const NSObject* m_target;
    mutable std::atomic<uint32_t> m_refCount {1};
};

} // namespace rt

template <typename T> class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(const T* object) { assign(object); }
    WeakPtr(const RefPtr<T>& object) { assign(object.get()); }
    WeakPtr& operator=(const T* object)
    {
        assign(object);
        return *this;
    }
    WeakPtr& operator=(const RefPtr<T>& object)
    {
        assign(object.get());
        return *this;
    }

    RefPtr<T> get() const
    {
        if (!m_control)
            return nullptr;
        RefPtr<NSObject> strong = m_control->strongTarget();
        return adoptRef(static_cast<T*>(strong.leakRef()));
    }

private:
    void assign(const T* object)
    {
        m_control = object ? RefPtr<rt::WeakControl>(rt::weakControlFor(object)) : nullptr;
    }

    RefPtr<rt::WeakControl> m_control;
};
