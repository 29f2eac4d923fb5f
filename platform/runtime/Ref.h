#pragma once

// A strong reference that is never null, for results that cannot be nil (a
// factory that always succeeds). Where nil is possible, use RefPtr; a Ref
// converts to a RefPtr of the same or a base type without a check, a RefPtr
// becomes a Ref only where the caller knows it is set. A moved-from Ref is
// empty and must not be used again, as with WTF's Ref.

#include <utility>

#include "RefPtr.h"

template <typename T> class Ref {
public:
    Ref(T& object)
        : m_ptr(&object)
    {
        m_ptr->retain();
    }
    Ref(const Ref& other)
        : Ref(*other.m_ptr)
    {
    }
    template <typename U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other)
        : Ref(*other.ptr())
    {
    }
    template <typename U>
    requires std::convertible_to<U*, T*> Ref(Ref<U>&& other)
    noexcept
        : m_ptr(other.leakRef())
    {
    }
    Ref(Ref&& other) noexcept
        : m_ptr(std::exchange(other.m_ptr, nullptr))
    {
    }
    ~Ref()
    {
        if (m_ptr)
            m_ptr->release();
    }
    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    T* ptr() const { return m_ptr; }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }

    // Gives up this reference without releasing it.
    [[nodiscard]] T* leakRef() { return std::exchange(m_ptr, nullptr); }

    template <typename U>
    requires std::convertible_to<T*, U*>
    operator RefPtr<U>() const& { return RefPtr<U>(m_ptr); }
    template <typename U>
    requires std::convertible_to<T*, U*>
    operator RefPtr<U>() && { return adoptRef(static_cast<U*>(std::exchange(m_ptr, nullptr))); }

    template <typename U> friend Ref<U> adoptRef(U&);

private:
    enum class Adopt { Tag };
    Ref(T& object, Adopt)
        : m_ptr(&object)
    {
    }

    T* m_ptr;
};

// Takes over a reference the caller owns, as adoptRef(T*) does for RefPtr.
template <typename T> Ref<T> adoptRef(T& object)
{
    return Ref<T>(object, Ref<T>::Adopt::Tag);
}

template <typename T, typename U> bool operator==(const Ref<T>& a, const RefPtr<U>& b)
{
    return a.get() == b.get();
}
template <typename T, typename U> bool operator==(const Ref<T>& a, U* b)
{
    return a.get() == b;
}

// RefPtr(Ref<T>) is a RefPtr<T>, for the nullable side of a choice:
// "found ? RefPtr(NSString::create(text)) : nullptr".
template <typename T> RefPtr(Ref<T>) -> RefPtr<T>;
