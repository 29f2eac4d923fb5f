#pragma once

// From a base class to a class derived from it. downcast<T>() is for a caller
// that knows the object is a T (a debug build stops, naming both classes, when
// it is not); dynamicDowncast<T>() is for one that asks, and answers nil. Both
// keep the reference they are given; nil stays nil.

#include <concepts>
#include <type_traits>
#include <typeinfo>

#include "Ref.h"
#include "RefPtr.h"

class NSObject;
struct objc_class;

namespace rt {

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
