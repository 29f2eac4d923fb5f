#include "Substrate.h"

#include <runtime/Log.h>

void MSHookMessageEx(Class cls, SEL sel, IMP replacement, IMP* previous)
{
    if (!cls || !sel || !replacement)
        return;
    if (Method own = rt::ownMethod(cls, sel)) {
        IMP old = method_setImplementation(own, replacement);
        if (previous)
            *previous = old;
        return;
    }
    Method inherited = class_getInstanceMethod(cls, sel);
    if (!inherited) {
        rt::logLine(
            std::string("MS:Error: message not found [") + class_getName(cls) + " " + sel_getName(sel) + "]");
        if (previous)
            *previous = nullptr;
        return;
    }
    // The slot is filled before the override becomes visible, so a message
    // sent at once on another thread finds the previous implementation set.
    if (previous)
        *previous = method_getImplementation(inherited);
    rt::addMethod(cls, sel, replacement, inherited->types, inherited->implementationTypes);
}
