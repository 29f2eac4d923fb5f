#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

// A strong, nullable reference to an intrusively counted object. Constructing
// from a raw pointer retains it; adoptRef() takes over a reference the caller
// already owns (the one handed out by a factory). A RefPtr converts on its own
// only to a RefPtr of a base class; the other way is downcast<T>() when the
// caller knows the class, dynamicDowncast<T>() when it asks.
template <typename T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) { }
    RefPtr(T* ptr)
        : m_ptr(ptr)
    {
        if (m_ptr)
            m_ptr->retain();
    }
    RefPtr(const RefPtr& other)
        : RefPtr(other.m_ptr)
    {
    }
    RefPtr(RefPtr&& other) noexcept
        : m_ptr(std::exchange(other.m_ptr, nullptr))
    {
    }
    template <typename U>
    requires std::convertible_to<U*, T*> RefPtr(const RefPtr<U>& other)
        : RefPtr(other.get())
    {
    }
    template <typename U>
    requires std::convertible_to<U*, T*> RefPtr(RefPtr<U>&& other)
    noexcept
        : m_ptr(other.leakRef())
    {
    }
    ~RefPtr()
    {
        if (m_ptr)
            m_ptr->release();
    }

    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr; }

    // Gives up this reference without releasing it.
    [[nodiscard]] T* leakRef() { return std::exchange(m_ptr, nullptr); }

    template <typename U> friend RefPtr<U> adoptRef(U*);

private:
    enum class Adopt { Tag };
    RefPtr(T* ptr, Adopt)
        : m_ptr(ptr)
    {
    }

    T* m_ptr {nullptr};
};

template <typename T> RefPtr<T> adoptRef(T* ptr)
{
    return RefPtr<T>(ptr, RefPtr<T>::Adopt::Tag);
}

template <typename T, typename U> bool operator==(const RefPtr<T>& a, const RefPtr<U>& b)
{
    return a.get() == b.get();
}
template <typename T, typename U> bool operator==(const RefPtr<T>& a, U* b)
{
    return a.get() == b;
}
template <typename T> bool operator==(const RefPtr<T>& a, std::nullptr_t)
{
    return !a.get();
}

template <typename T> struct std::hash<RefPtr<T>> {
    size_t operator()(const RefPtr<T>& ref) const { return std::hash<T*>()(ref.get()); }
};
