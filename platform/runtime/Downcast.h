#pragma once

// From a base class to a class derived from it. downcast<T>() is for a caller
// that knows the object is a T (a debug build stops, naming both classes, when
// it is not); dynamicDowncast<T>() is for one that asks, and answers nil. Both
// keep the reference they are given; nil stays nil.
//
// An object's runtime class says what it is, as isKindOfClass: does on the
// platform: a class declared with VM_DECLARE_CLASS is asked for by walking the
// object's class and its superclasses, which is cheaper than C++'s dynamic_cast
// across the libraries. A debug build checks that both answers agree.

#include <concepts>
#include <type_traits>
#include <typeinfo>

#include "Object.h"
#include "Ref.h"
#include "RefPtr.h"

namespace rt {

enum class Kind { No, Yes, Unknown };
// Whether the object's class is the class or inherits from it; Unknown while
// the object has no class.
Kind kindOfClass(const NSObject*, objc_class*);
[[noreturn]] void disagreeingCast(const NSObject*, objc_class* asked, bool runtimeSaid);

template <typename T>
concept DeclaredClass = requires
{
    typename T::DeclaredClass;
}
&&std::is_same_v<typename T::DeclaredClass, T>;

template <typename T, typename U> T* castByClass(U* object)
{
    if (!object)
        return nullptr;
    if constexpr (DeclaredClass<std::remove_cv_t<T>> && std::derived_from<std::remove_cv_t<U>, NSObject>) {
        Class asked = std::remove_cv_t<T>::classObject();
        // An object of exactly the class, the common case, without a call.
        Kind kind = object->isa() == asked ? Kind::Yes : kindOfClass(object, asked);
        if (kind != Kind::Unknown) {
            T* cast = kind == Kind::Yes ? static_cast<T*>(object) : nullptr;
#ifndef NDEBUG
            if (cast != dynamic_cast<T*>(object))
                disagreeingCast(object, asked, kind == Kind::Yes);
#endif
            return cast;
        }
    }
    return dynamic_cast<T*>(object);
}

// "downcast of <UILabel: 0x...> to UIButton", then the process ends. The
// expected class is named by its runtime class, or by its C++ type when it
// has none.
[[noreturn]] void failedDowncast(const NSObject*, objc_class* expected, const char* typeName);

template <typename T> [[noreturn]] void failedDowncastTo(const NSObject* object)
{
    if constexpr (requires { T::classObject(); })
        failedDowncast(object, T::classObject(), typeid(T).name());
    else
        failedDowncast(object, nullptr, typeid(T).name());
}

template <typename T, typename U>
concept DowncastFrom = std::derived_from<std::remove_cv_t<T>, std::remove_cv_t<U>>;

} // namespace rt

template <typename T, typename U>
requires rt::DowncastFrom<T, U> T* downcast(U* object)
{
#ifndef NDEBUG
    if (object && !dynamic_cast<T*>(object))
        rt::failedDowncastTo<std::remove_cv_t<T>>(object);
#endif
    return static_cast<T*>(object);
}

template <typename T, typename U>
requires rt::DowncastFrom<T, U> RefPtr<T> downcast(RefPtr<U> object)
{
    return adoptRef(downcast<T>(object.leakRef()));
}

template <typename T, typename U>
requires rt::DowncastFrom<T, U> Ref<T> downcast(Ref<U> object)
{
    return adoptRef(*downcast<T>(object.leakRef()));
}

// The object as a T, or nil when it is not one.
template <typename T, typename U> T* dynamicDowncast(U* object)
{
    return rt::castByClass<T>(object);
}

// The object as a T, keeping the reference; nil when it is not one.
template <typename T, typename U> RefPtr<T> dynamicDowncast(RefPtr<U> object)
{
    T* cast = rt::castByClass<T>(object.get());
    if (!cast)
        return nullptr;
    (void)object.leakRef();
    return adoptRef(cast);
}
