#pragma once

// How C++ classes become runtime classes. A class declares itself with
// VM_DECLARE_CLASS(Name, Superclass) and defines, in its .cpp, VM_DEFINE_CLASS(Name)
// and a registerClass function that lists its methods and instance variables:
//
//     void UIView::registerClass(rt::ClassBuilder<UIView>& b)
//     {
//         b.method<&UIView::frame>("frame");
//         b.method<&UIView::setFrame>("setFrame:");
//         b.classMethod<&UIView::layerClass>("layerClass");
//         b.ivar<&UIView::m_tag>("_tag");
//     }
//
// Classes are registered when the library that holds them is loaded, so they
// can be looked up by name from then on.
//
// The same builder adds methods to a class that exists already (a category),
// from free functions whose first parameter is the receiver:
//
//     const bool s_added = rt::addCategory<NSDate>([](rt::ClassBuilder<NSDate>& b) {
//         b.method<&isToday>("isToday");                 // bool isToday(const NSDate*)
//         b.classMethod<&dateYesterday>("dateYesterday"); // RefPtr<NSDate> dateYesterday()
//     });
//
// A function that already has an implementation's shape (receiver, selector,
// arguments) is added with b.implementation<&f>("name:") or
// b.classImplementation<&f>("name:"). Every method's type encoding comes from
// its C++ signature.

#include "MessageSend.h"

namespace rt {

// Friend of every declared class: builds instances through their (usually
// protected) constructors.
struct Access {
    template <typename C, typename... A> static C* construct(A&&... args)
    {
        return new C(std::forward<A>(args)...);
    }
    template <typename C> static NSObject* (*defaultFactory())()
    {
        if constexpr (requires { new C(); } && !std::is_abstract_v<C>)
            return []() -> NSObject* { return new C(); };
        else
            return nullptr;
    }
};

template <typename F, F> struct MethodThunk;

template <typename C, typename R, typename... A, R (C::*F)(A...)> struct MethodThunk<R (C::*)(A...), F> {
    static CanonicalResult<R> call(id self, SEL, Canonical<A>... args)
    {
        if constexpr (std::is_void_v<R>)
            (static_cast<C*>(self)->*F)(fromCanonical<A>(args)...);
        else
            return toCanonicalResult<R>((static_cast<C*>(self)->*F)(fromCanonical<A>(args)...));
    }
    static const char* encoding() { return signatureEncoding<std::decay_t<R>, std::decay_t<A>...>(); }
};

template <typename C, typename R, typename... A, R (C::*F)(A...) const>
struct MethodThunk<R (C::*)(A...) const, F> {
    static CanonicalResult<R> call(id self, SEL, Canonical<A>... args)
    {
        if constexpr (std::is_void_v<R>)
            (static_cast<const C*>(self)->*F)(fromCanonical<A>(args)...);
        else
            return toCanonicalResult<R>((static_cast<const C*>(self)->*F)(fromCanonical<A>(args)...));
    }
    static const char* encoding() { return signatureEncoding<std::decay_t<R>, std::decay_t<A>...>(); }
};

// Class methods are static member functions that receive the class the
// message was sent to.
template <typename R, typename... A, R (*F)(Class, A...)> struct MethodThunk<R (*)(Class, A...), F> {
    static CanonicalResult<R> call(id self, SEL, Canonical<A>... args)
    {
        if constexpr (std::is_void_v<R>)
            F(static_cast<Class>(self), fromCanonical<A>(args)...);
        else
            return toCanonicalResult<R>(F(static_cast<Class>(self), fromCanonical<A>(args)...));
    }
    static const char* encoding() { return signatureEncoding<std::decay_t<R>, std::decay_t<A>...>(); }
};

// Free functions whose first parameter is the receiver, an object of the
// class (categories).
template <typename Self>
concept Receiver = std::is_base_of_v<NSObject,
    std::remove_cv_t<Self>> && !std::is_same_v<std::remove_cv_t<Self>, objc_class>;

template <typename Self, typename R, typename... A, R (*F)(Self*, A...)>
requires Receiver<Self>
struct MethodThunk<R (*)(Self*, A...), F> {
    static CanonicalResult<R> call(id self, SEL, Canonical<A>... args)
    {
        if constexpr (std::is_void_v<R>)
            F(static_cast<Self*>(self), fromCanonical<A>(args)...);
        else
            return toCanonicalResult<R>(F(static_cast<Self*>(self), fromCanonical<A>(args)...));
    }
    static const char* encoding() { return signatureEncoding<std::decay_t<R>, std::decay_t<A>...>(); }
};

// A class method that needs neither the class nor the selector.
template <typename R, typename... A, R (*F)(A...)> struct MethodThunk<R (*)(A...), F> {
    static CanonicalResult<R> call(id, SEL, Canonical<A>... args)
    {
        if constexpr (std::is_void_v<R>)
            F(fromCanonical<A>(args)...);
        else
            return toCanonicalResult<R>(F(fromCanonical<A>(args)...));
    }
    static const char* encoding() { return signatureEncoding<std::decay_t<R>, std::decay_t<A>...>(); }
};

template <typename F, F> struct IvarThunk;

template <typename C, typename T, T C::*M> struct IvarThunk<T C::*, M> {
    static void* address(id self) { return &(static_cast<C*>(self)->*M); }
    static id object(id self)
    {
        if constexpr (IsRefPtr<T>::value)
            return (static_cast<C*>(self)->*M).get();
        else if constexpr (isObjectPointer<T>())
            return static_cast<C*>(self)->*M;
        else
            return nullptr;
    }
    static void setObject(id self, id value)
    {
        if constexpr (IsRefPtr<T>::value && !IsRef<T>::value) {
            using Pointee = std::remove_pointer_t<decltype(std::declval<T>().get())>;
            static_cast<C*>(self)->*M = dynamicDowncast<Pointee>(value);
        }
    }
    static const char* encoding()
    {
        static const char* interned = internEncoding(TypeEncoding<T>::value());
        return interned;
    }
};

template <typename C> class ClassBuilder {
public:
    explicit ClassBuilder(Class cls)
        : m_class(cls)
    {
    }

    Class classObject() const { return m_class; }

    template <auto F> void method(const char* selector)
    {
        using Thunk = MethodThunk<decltype(F), F>;
        add(m_class, selector, reinterpret_cast<IMP>(&Thunk::call), Thunk::encoding());
    }

    template <auto F> void classMethod(const char* selector)
    {
        using Thunk = MethodThunk<decltype(F), F>;
        add(object_getClass(m_class), selector, reinterpret_cast<IMP>(&Thunk::call), Thunk::encoding());
    }

    // A function written as an implementation (receiver, selector, arguments)
    // is added as it is, its encoding taken from its signature.
    template <auto F> void implementation(const char* selector) { addImplementation(m_class, selector, F); }

    template <auto F> void classImplementation(const char* selector)
    {
        addImplementation(object_getClass(m_class), selector, F);
    }

    template <auto M> void ivar(const char* name)
    {
        using Thunk = IvarThunk<decltype(M), M>;
        addIvar(m_class,
            std::unique_ptr<objc_ivar>(
                new objc_ivar {name, Thunk::encoding(), &Thunk::address, &Thunk::object, &Thunk::setObject}));
    }

private:
    template <typename R, typename Self, typename... A>
    static void addImplementation(Class cls, const char* selector, R (*imp)(Self*, SEL, A...))
    {
        static_assert(!isObjectPointer<R>(), "methods return objects as RefPtr");
        add(cls, selector, reinterpret_cast<IMP>(imp),
            signatureEncoding<std::decay_t<R>, std::decay_t<A>...>());
    }

    static void add(Class cls, const char* selector, IMP imp, const char* types)
    {
        addMethod(cls, sel_registerName(selector), imp, types, types);
    }

    Class m_class;
};

// Adds methods to C's class (and its metaclass) through a builder; answers
// true so that it can initialise a static at load time.
template <typename C, typename Add> bool addCategory(Add&& add)
{
    ClassBuilder<C> builder(C::classObject());
    add(builder);
    return true;
}

template <typename C> Class registerCompiledClass(const char* name)
{
    Class superclass = nullptr;
    if constexpr (!std::is_void_v<typename C::Super>)
        superclass = C::Super::classObject();
    Class cls = createClass(name, superclass, Access::defaultFactory<C>());
    ClassBuilder<C> builder(cls);
    C::registerClass(builder);
    registerClass(cls);
    return cls;
}

} // namespace rt

// Builds an object of a compiled class: runs the class's initialiser first,
// as the platform does before the first message.
template <typename T, typename... A> Ref<T> makeRef(A&&... args)
{
    Class cls = T::classObject();
    rt::initializeClass(cls);
    T* object = rt::Access::construct<T>(std::forward<A>(args)...);
    rt::setClass(object, cls);
    return adoptRef(*object);
}

// The same, as a RefPtr for code that may later hold nil in it.
template <typename T, typename... A> RefPtr<T> make(A&&... args)
{
    return makeRef<T>(std::forward<A>(args)...);
}

#define VM_DECLARE_CLASS(Name, SuperName)                                                                    \
public:                                                                                                      \
    using Super = SuperName;                                                                                 \
    using DeclaredClass = Name;                                                                              \
    static Class classObject();                                                                              \
    static void registerClass(rt::ClassBuilder<Name>&);                                                      \
                                                                                                             \
private:                                                                                                     \
    friend struct rt::Access;

#define VM_DEFINE_CLASS(Name)                                                                                \
    Class Name::classObject()                                                                                \
    {                                                                                                        \
        static const Class cls = rt::registerCompiledClass<Name>(#Name);                                     \
        return cls;                                                                                          \
    }                                                                                                        \
    [[maybe_unused]] static const Class s_classRegistration##Name = Name::classObject();
