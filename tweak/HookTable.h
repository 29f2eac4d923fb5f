#pragma once

// The methods the plug-in installs, as one table in the order of installation.
// A row hooks a method (keeping the previous implementation in its slot), adds
// a method the class lacks, or overrides an inherited method on a class
// created at run time. Classes a process lacks are skipped.

#include <runtime/Runtime.h>

#include <span>

namespace velmora {

enum class Install { Hook, Added, HookOnCreatedClass };

struct HookRow {
    const char* className;
    const char* selector;
    Install how;
    const char* typeEncoding; // added methods only
    IMP implementation;
    IMP* previous; // hooks only
};

// A class made at run time: created with its rows, then registered.
struct CreatedClass {
    const char* name;
    const char* superclassName;
};

// Installs the rows in order. Rows naming a created class create it (as a
// subclass of its platform superclass) before its first row and register it
// after its last.
void installHooks(std::span<const HookRow>, std::span<const CreatedClass>);

// The plug-in's own table.
std::span<const HookRow> velmoraHookTable();
std::span<const CreatedClass> velmoraCreatedClasses();

} // namespace velmora
