/*
 * Picks the runtime's type encoding for a C++ type at compile time and joins such encodings into
 * whole method signatures. signatureEncoding asks TypeEncoding for the result and the arguments
 * and interns the joined text, so equal signatures can be compared by pointer. TypeEncoding relies
 * on isObjectPointer and IsRefPtr to tell objects, raw or held, from other pointers.
 */
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "Ref.h"
#include "RefPtr.h"

class NSObject;
struct objc_class;
struct objc_selector;

namespace rt {

// Depends on the template parameter, so the static_assert that uses it fires only when its branch
// is instantiated for a type.
template <typename> inline constexpr bool dependentFalse = false;

// objc_class derives from NSObject but is left out on purpose: class_addMethod refuses raw object
// pointers as results, and a Class may still be returned raw.
template <typename T> constexpr bool isObjectPointer()
{
    if constexpr (std::is_pointer_v<T>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        return std::is_base_of_v<NSObject, Pointee> && !std::is_same_v<Pointee, objc_class>;
    }
    return false;
}

template <typename T> struct IsRefPtr : std::false_type {
};
template <typename T> struct IsRefPtr<RefPtr<T>> : std::true_type {
};
// A Ref is passed and encoded as the object it holds.
template <typename T> struct IsRefPtr<Ref<T>> : std::true_type {
};
template <typename T> struct IsRef : std::false_type {
};
template <typename T> struct IsRef<Ref<T>> : std::true_type {
};

// The platform's type encoding of a C++ type, as class_addMethod and
// method_getTypeEncoding use it. Value types of other frameworks (CGRect and
// friends) specialise TypeEncoding.
template <typename T, typename = void> struct TypeEncoding {
    static std::string value()
    {
        using U = std::remove_cvref_t<T>;
        // The first match wins, so order matters: selectors, classes and objects must be tested
        // before the general pointer case, which would make them all ^v. References and top-level
        // const are already stripped. An enum takes the code of its underlying type, so an enum
        // over int gives i.
        if constexpr (std::is_void_v<U>)
            return "v";
        else if constexpr (std::is_same_v<U, bool>)
            return "B";
        else if constexpr (std::is_same_v<U, char> || std::is_same_v<U, signed char>)
            return "c";
        else if constexpr (std::is_same_v<U, unsigned char>)
            return "C";
        else if constexpr (std::is_same_v<U, short>)
            return "s";
        else if constexpr (std::is_same_v<U, unsigned short>)
            return "S";
        else if constexpr (std::is_same_v<U, int>)
            return "i";
        else if constexpr (std::is_same_v<U, unsigned>)
            return "I";
        else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, long long>)
            return "q";
        else if constexpr (std::is_same_v<U, unsigned long> || std::is_same_v<U, unsigned long long>)
            return "Q";
        else if constexpr (std::is_same_v<U, float>)
            return "f";
        else if constexpr (std::is_same_v<U, double>)
            return "d";
        else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>)
            return "*";
        else if constexpr (std::is_same_v<U, const objc_selector*>)
            return ":";
        else if constexpr (std::is_same_v<U, objc_class*>)
            return "#";
        else if constexpr (isObjectPointer<U>() || IsRefPtr<U>::value)
            return "@";
        else if constexpr (std::is_same_v<U, std::nullptr_t>)
            return "N"; // nil passed by a caller: matches any pointer argument
        else if constexpr (
            std::is_pointer_v<
                U> && (IsRefPtr<std::remove_cv_t<std::remove_pointer_t<U>>>::value || isObjectPointer<std::remove_cv_t<std::remove_pointer_t<U>>>()))
            return "^@";
        else if constexpr (std::is_enum_v<U>)
            return TypeEncoding<std::underlying_type_t<U>>::value();
        else if constexpr (std::is_pointer_v<U>)
            return "^v";
        else
            static_assert(dependentFalse<U>, "no type encoding for this type: specialise rt::TypeEncoding");
    }
};

// Blocks are std::function, encoded as the platform encodes a block.
template <typename F> struct TypeEncoding<std::function<F>> {
    static std::string value() { return "@?"; }
};

// Interns an encoding so that equal encodings compare equal as pointers.
const char* internEncoding(const std::string&);

// Puts the codes for the receiver and the selector between the result and the arguments: bool with
// one int gives B@:i, void with no arguments gives v@:. The static means the text is built and
// interned once per instantiation.
template <typename R, typename... Args> const char* signatureEncoding()
{
    static const char* interned = internEncoding(
        TypeEncoding<R>::value() + "@:" + (std::string() + ... + TypeEncoding<Args>::value()));
    return interned;
}

} // namespace rt
