#include "HookTable.h"

#include <substrate/Substrate.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace velmora {
namespace {

const CreatedClass* findCreated(std::span<const CreatedClass> created, std::string_view name)
{
    auto it
        = std::find_if(created.begin(), created.end(), [&](const CreatedClass& c) { return name == c.name; });
    return it == created.end() ? nullptr : &*it;
}

// Creates the class when its first row comes; nil when its superclass is
// missing from this process.
Class createdClassFor(const CreatedClass& description)
{
    if (Class existing = objc_getClass(description.name))
        return existing;
    Class superclass = objc_getClass(description.superclassName);
    return superclass ? objc_allocateClassPair(superclass, description.name, 0) : nullptr;
}

} // namespace

void installHooks(std::span<const HookRow> rows, std::span<const CreatedClass> created)
{
    Class pending = nullptr; // a created class awaiting registration
    for (size_t i = 0; i < rows.size(); ++i) {
        const HookRow& row = rows[i];
        const CreatedClass* description = findCreated(created, row.className);
        Class cls;
        if (description) {
            if (!pending || std::string_view(class_getName(pending)) != row.className)
                pending = createdClassFor(*description);
            cls = pending;
        } else {
            cls = objc_getClass(row.className);
        }
        if (cls) {
            SEL selector = sel_registerName(row.selector);
            if (row.how == Install::Added)
                class_addMethod(cls, selector, row.implementation, row.typeEncoding);
            else
                MSHookMessageEx(cls, selector, row.implementation, row.previous);
        }
        bool lastRowOfClass
            = i + 1 == rows.size() || std::string_view(rows[i + 1].className) != row.className;
        if (description && lastRowOfClass && pending) {
            objc_registerClassPair(pending);
            pending = nullptr;
        }
    }
}

// Rows arrive here, in installation order, with the features that implement them.
namespace {
constexpr std::array<HookRow, 0> s_rows {};
constexpr CreatedClass s_createdClasses[] = {
    {"TLSBAppSwitcherPeopleViewController", "SBAppSwitcherPeopleViewController"},
    {"TLSBAppSwitcherPeopleRecentsPlusFavoritesDataSource",
        "SBAppSwitcherPeopleRecentsPlusFavoritesDataSource"},
    {"SBNotificationsVelmoraViewController", "SBNotificationsModeViewController"},
};
} // namespace

std::span<const HookRow> velmoraHookTable()
{
    return s_rows;
}
std::span<const CreatedClass> velmoraCreatedClasses()
{
    return s_createdClasses;
}

} // namespace velmora
