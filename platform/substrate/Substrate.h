#pragma once

// The code-injection platform's method hook. MSHookMessageEx replaces the
// implementation of a message in one class and hands back the one that was in
// force before. When the class only inherits the method, an override is added
// to that class alone, so the superclass and its other subclasses keep theirs,
// and the inherited implementation is handed back. A null class is ignored.

#include <runtime/Runtime.h>

void MSHookMessageEx(Class cls, SEL sel, IMP replacement, IMP* previous);

// Typed form: a hook function and a previous-implementation slot of the same
// signature.
template <typename R, typename Self, typename... Args>
void MSHookMessageEx(
    Class cls, SEL sel, R (*replacement)(Self*, SEL, Args...), R (**previous)(Self*, SEL, Args...))
{
    MSHookMessageEx(cls, sel, reinterpret_cast<IMP>(replacement), reinterpret_cast<IMP*>(previous));
}
