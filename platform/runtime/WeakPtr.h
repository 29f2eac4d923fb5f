#pragma once

// A zeroing weak reference, as the platform's weak references: it answers
// nil once the object has been destroyed, and never keeps it alive.

#include "Object.h"

namespace rt {

// Shared between an object and its weak references. The target is cleared
// before the object is destroyed, and the clearing waits for the readers
// already inside strongTarget, so that none retains freed memory; a read
// takes no lock (a table asks its delegate for every row).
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

    // A strong reference to the target, or nil once it is gone. The reader
    // counts itself in before it reads the target, and the clearing reads
    // the count after it cleared the target (all in one total order):
    // either the reader sees nil, or the clearing sees the reader and waits.
    RefPtr<NSObject> strongTarget() const
    {
        m_readers.fetch_add(1, std::memory_order_seq_cst);
        const NSObject* target = m_target.load(std::memory_order_seq_cst);
        bool retained = target && target->tryRetain();
        m_readers.fetch_sub(1, std::memory_order_release);
        return retained ? adoptRef(const_cast<NSObject*>(target)) : nullptr;
    }
    // Called by the dying object, with its count already at zero.
    void clear();

private:
    std::atomic<const NSObject*> m_target;
    mutable std::atomic<uint32_t> m_readers {0};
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
