#pragma once

// Typed message sends. msgSend<R>(receiver, "selector:"_sel, arguments...) finds the
// implementation through the receiver's class and its superclasses and calls
// it. As on the platform, a message to nil does nothing and answers zero, nil
// or NO. Objects are passed as borrowed pointers and returned as RefPtr.
// Debug builds reject a send whose types differ from the method's encoding,
// and an object answered where another class's was asked for.

#include "Downcast.h"
#include "Runtime.h"
#include "Selector.h"

namespace rt {

template <typename T> struct CanonicalType {
    using type = std::decay_t<T>;
};
template <typename T> struct CanonicalType<RefPtr<T>> {
    using type = id;
};
template <typename T> struct CanonicalType<Ref<T>> {
    using type = id;
};
template <> struct CanonicalType<std::nullptr_t> {
    using type = id;
};
template <typename T>
requires(isObjectPointer<std::decay_t<T>>()) struct CanonicalType<T> {
    using type = id;
};
template <typename T> using Canonical = typename CanonicalType<std::decay_t<T>>::type;

template <typename R> struct CanonicalResultType {
    using type = R;
};
template <typename T> struct CanonicalResultType<RefPtr<T>> {
    using type = RefPtr<NSObject>;
};
template <typename T> struct CanonicalResultType<Ref<T>> {
    using type = RefPtr<NSObject>;
};
template <typename R> using CanonicalResult = typename CanonicalResultType<std::remove_cvref_t<R>>::type;

template <typename T> Canonical<T> toCanonical(const T& value)
{
    if constexpr (IsRefPtr<std::remove_cvref_t<T>>::value)
        return value.get();
    else if constexpr (std::is_same_v<std::remove_cvref_t<T>, std::nullptr_t>)
        return nullptr;
    else
        return value;
}

template <typename T> std::remove_cvref_t<T> fromCanonical(Canonical<T> value)
{
    using U = std::remove_cvref_t<T>;
    if constexpr (IsRefPtr<U>::value)
        return U(static_cast<typename std::remove_pointer_t<decltype(std::declval<U>().get())>*>(value));
    else if constexpr (isObjectPointer<U>())
        return static_cast<U>(value);
    else
        return value;
}

template <typename R, typename V> CanonicalResult<R> toCanonicalResult(V&& value)
{
    if constexpr (isObjectPointer<std::remove_cvref_t<V>>())
        return RefPtr<NSObject>(value);
    else
        return CanonicalResult<R>(std::forward<V>(value));
}

template <typename R> R fromCanonicalResult(CanonicalResult<R>&& value)
{
    if constexpr (IsRefPtr<R>::value) {
        using T = std::remove_pointer_t<decltype(std::declval<R>().get())>;
        return adoptRef(static_cast<T*>(value.leakRef()));
    } else
        return std::move(value);
}

[[noreturn]] void unrecognizedSelector(const NSObject* receiver, SEL);
void checkSendTypes(const NSObject* receiver, SEL, Method, const char* callerTypes, unsigned argumentCount);
[[noreturn]] void wrongResultClass(
    const NSObject* receiver, SEL, const NSObject* result, const char* expected);

// A send asked for a RefPtr<T> is answered a T (or nil).
template <typename R>
void checkResultClass(const NSObject* receiver, SEL sel, const CanonicalResult<R>& result)
{
    if constexpr (IsRefPtr<R>::value) {
        using T = std::remove_pointer_t<decltype(std::declval<R>().get())>;
        if constexpr (!std::is_same_v<std::remove_cv_t<T>, NSObject>) {
            if (result && !dynamicDowncast<T>(result.get()))
                wrongResultClass(receiver, sel, result.get(), class_getName(T::classObject()));
        }
    }
}

// Runs +initialize when due and finds the method; aborts when there is none.
Method methodForSendUncached(const NSObject* receiver, Class startClass, SEL);

// The implementation a send calls. A hit in the class's cache takes no lock
// and needs no initialisation check (only initialised classes are cached).
template <typename R, typename... Args>
IMP implementationForSend(const NSObject* receiver, Class startClass, SEL sel)
{
    const MethodCacheEntry* cached = startClass->methodCache.load(std::memory_order_acquire)->find(sel);
    // A selector cached as unanswered goes the uncached way, which reports it.
    if (cached && !cached->method.load(std::memory_order_relaxed))
        cached = nullptr;
#ifdef NDEBUG
    if (cached)
        return cached->implementation.load(std::memory_order_relaxed);
    return methodForSendUncached(receiver, startClass, sel)->imp.load(std::memory_order_acquire);
#else
    Method method = cached ? cached->method.load(std::memory_order_relaxed)
                           : methodForSendUncached(receiver, startClass, sel);
    const char* callerTypes = signatureEncoding<R, Args...>();
    if (method->implementationTypes != callerTypes)
        checkSendTypes(receiver, sel, method, callerTypes, sizeof...(Args));
    return cached ? cached->implementation.load(std::memory_order_relaxed)
                  : method->imp.load(std::memory_order_acquire);
#endif
}

template <typename R, typename... Args>
R send(const NSObject* self, Class startClass, SEL sel, const Args&... args)
{
    static_assert(!IsRef<R>::value, "ask for objects as RefPtr<T>: a message to nil answers nil");
    static_assert(
        !isObjectPointer<R>(), "ask for objects as RefPtr<T>: a returned object may be the only reference");
    if (!self)
        return R();
    using Function = CanonicalResult<R> (*)(id, SEL, Canonical<Args>...);
    auto function
        = reinterpret_cast<Function>(implementationForSend<R, std::decay_t<Args>...>(self, startClass, sel));
    id receiver = const_cast<NSObject*>(self);
    if constexpr (std::is_void_v<R>)
        function(receiver, sel, toCanonical(args)...);
    else {
        CanonicalResult<R> result = function(receiver, sel, toCanonical(args)...);
#ifndef NDEBUG
        checkResultClass<R>(self, sel, result);
#endif
        return fromCanonicalResult<R>(std::move(result));
    }
}

} // namespace rt

template <typename R = void, typename... Args> R msgSend(const NSObject* self, SEL sel, const Args&... args)
{
    return rt::send<R, Args...>(self, self ? self->isa() : nullptr, sel, args...);
}

template <typename R = void, typename T, typename... Args>
R msgSend(const RefPtr<T>& self, SEL sel, const Args&... args)
{
    return msgSend<R, Args...>(self.get(), sel, args...);
}

template <typename R = void, typename T, typename... Args>
R msgSend(const Ref<T>& self, SEL sel, const Args&... args)
{
    return msgSend<R, Args...>(self.get(), sel, args...);
}

// Sends to self starting the search at the given class (the superclass of
// the class whose method is calling), as a message to super does.
template <typename R = void, typename... Args>
R msgSendSuper(const NSObject* self, Class startClass, SEL sel, const Args&... args)
{
    return rt::send<R, Args...>(self, startClass, sel, args...);
}

// A selector is a SEL, written "name:"_sel at call sites: there is no send by
// name string, so nothing looks a selector up per call.
template <typename R = void, typename... Args>
R msgSend(const NSObject*, const char*, const Args&...) = delete;
template <typename R = void, typename T, typename... Args>
R msgSend(const RefPtr<T>&, const char*, const Args&...) = delete;

inline BOOL respondsToSelector(const NSObject* object, SEL sel)
{
    return object && class_respondsToSelector(object->isa(), sel);
}
