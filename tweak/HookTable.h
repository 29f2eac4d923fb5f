#pragma once

// The methods the plug-in installs, as one table in the order of installation.
// A row hooks a method (keeping the previous implementation in its typed
// slot), adds a method the class lacks, or overrides an inherited method on a
// class created at run time. Classes a process lacks are skipped.
//
// Rows are made by hook(), added() and hookOnCreatedClass() from typed
// functions, so a hook and its previous-implementation slot are checked to
// share one signature, as a hand-written hook's are; a debug build also stops
// start-up when a hook's signature differs from the method it replaces:
//
//     long (*s_previousSize)(UIView*, SEL);
//     long hookedSize(UIView* self, SEL cmd) { return 1 + s_previousSize(self, cmd); }
//     const HookRow rows[] = {
//         hook("UIView", "size", &hookedSize, &s_previousSize),
//         added("UIView", "depth", "q@:", &depth),
//     };

#include <runtime/Runtime.h>

#include <span>

namespace velmora {

enum class Install { Hook, Added, HookOnCreatedClass };

struct HookRow {
    const char* className;
    const char* selector;
    Install how;
    const char* typeEncoding; // added methods only, as declared
    IMP implementation;
    IMP* previous; // hooks only
    const char* implementationTypes; // the implementation's own signature
    unsigned argumentCount; // the implementation's, after the receiver and selector
};

template <typename R, typename Self, typename... Args>
HookRow hook(const char* className, const char* selector, R (*implementation)(Self*, SEL, Args...),
    R (**previous)(Self*, SEL, Args...))
{
    return {className, selector, Install::Hook, nullptr, reinterpret_cast<IMP>(implementation),
        reinterpret_cast<IMP*>(previous), rt::signatureEncoding<R, Args...>(), sizeof...(Args)};
}

// An override of an inherited method on a class the table creates.
template <typename R, typename Self, typename... Args>
HookRow hookOnCreatedClass(const char* className, const char* selector,
    R (*implementation)(Self*, SEL, Args...), R (**previous)(Self*, SEL, Args...))
{
    HookRow row = hook(className, selector, implementation, previous);
    row.how = Install::HookOnCreatedClass;
    return row;
}

// A method the class lacks, with the encoding the table declares (which may
// name more arguments than the selector takes).
template <typename R, typename Self, typename... Args>
HookRow added(const char* className, const char* selector, const char* typeEncoding,
    R (*implementation)(Self*, SEL, Args...))
{
    static_assert(!rt::isObjectPointer<R>(), "methods return objects as RefPtr");
    return {className, selector, Install::Added, typeEncoding, reinterpret_cast<IMP>(implementation), nullptr,
        rt::signatureEncoding<R, Args...>(), sizeof...(Args)};
}

// A class made at run time: created before its first row and registered
// after its last, wherever in the table its rows are.
struct CreatedClass {
    const char* name;
    const char* superclassName;
};

// Installs the rows in order, creating and registering the created classes
// they name.
void installHooks(std::span<const HookRow>, std::span<const CreatedClass>);

// The plug-in's own table.
std::span<const HookRow> velmoraHookTable();
std::span<const CreatedClass> velmoraCreatedClasses();

} // namespace velmora
