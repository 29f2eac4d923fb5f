#pragma once

// The root of every platform and system object. Objects are counted
// intrusively (atomically, since they cross to the global queue), may be
// referred to weakly, carry their runtime class (the "isa") and may have
// associated objects. Objects are made by factories (make<T>() or the class
// message alloc), never on the stack.
//
// When the last reference goes, the runtime sends the object dealloc, as the
// platform does: a class that overrides it undoes what it set up (stops
// observing, for one) and ends with [super dealloc], whose root
// implementation frees the object. Weak references answer nil from the
// moment dealloc begins, and references taken and given back inside it do
// not free the object twice.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "RefPtr.h"

struct objc_class;
struct objc_selector;
using Class = objc_class*;
using SEL = const objc_selector*;
using BOOL = bool;
inline constexpr BOOL YES = true;
inline constexpr BOOL NO = false;

class NSObject;

namespace rt {
class WeakControl;
struct Access;
template <typename T> class ClassBuilder;
void destroyObject(const NSObject*);
void disposeObject(const NSObject*);
void setClass(NSObject*, Class);
WeakControl* weakControlFor(const NSObject*);
void markHasAssociations(const NSObject*);
} // namespace rt

class NSObject {
public:
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;
    virtual ~NSObject();

    void retain() const { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void release() const
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            rt::destroyObject(this);
    }
    uint32_t retainCount() const { return m_refCount.load(std::memory_order_relaxed) & ~deallocating; }
    bool isDeallocating() const { return m_refCount.load(std::memory_order_acquire) & deallocating; }
    // Whether only its one owner can reach the object: a single reference,
    // no weak reference, nothing associated with it.
    bool isOnlyReferenced() const
    {
        return m_refCount.load(std::memory_order_acquire) == 1 && !m_weak.load(std::memory_order_acquire)
            && !m_hasAssociations.load(std::memory_order_acquire);
    }

    // The runtime class, which may be a class created at run time whose
    // instances are built by this object's C++ constructor.
    Class isa() const { return m_isa; }

    // Equality and hashing as the collections use them; values override.
    virtual bool isEqual(const NSObject* other) const { return other == this; }
    virtual size_t hash() const { return reinterpret_cast<uintptr_t>(this) >> 4; }

    static Class classObject();
    static void registerClass(rt::ClassBuilder<NSObject>&);
    using Super = void;
    using DeclaredClass = NSObject;

protected:
    NSObject() = default;

private:
    friend class rt::WeakControl;
    friend struct rt::Access;
    friend void rt::destroyObject(const NSObject*);
    friend void rt::disposeObject(const NSObject*);
    friend void rt::setClass(NSObject*, Class);
    friend rt::WeakControl* rt::weakControlFor(const NSObject*);
    friend void rt::markHasAssociations(const NSObject*);

    bool tryRetain() const;

    // Set in the count once it has reached zero: retains and releases made
    // while dealloc runs move below it and never reach zero again.
    static constexpr uint32_t deallocating = 1u << 31;

    // In this order, the count and the flag share a word: a history holds
    // millions of objects.
    Class m_isa {nullptr};
    mutable std::atomic<uint32_t> m_refCount {1};
    mutable std::atomic<bool> m_hasAssociations {false};
    mutable std::atomic<rt::WeakControl*> m_weak {nullptr};
};

using id = NSObject*;

#include "Downcast.h"
