#include "HookTable.h"

#include <substrate/Substrate.h>

#include "RecentCallsModeController.h"
#include "RecentCallsTable.h"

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

template <typename F> IMP imp(F* function)
{
    return reinterpret_cast<IMP>(function);
}
template <typename F> IMP* slot(F** previous)
{
    return reinterpret_cast<IMP*>(previous);
}

constexpr const char* modeController = "SBNotificationsVelmoraViewController";
constexpr const char* bulletins = "SBBulletinViewController";

using namespace recents;

// Made on first use: the table holds function addresses, which are not
// constant, and the load-time initialiser may run before this file's statics.
std::span<const HookRow> rows()
{
    static const HookRow s_rows[] = {
        // The recent-calls mode controller.
        {modeController, "initWithObserverFeed:", Install::HookOnCreatedClass, nullptr,
            imp(&initWithObserverFeed), slot(&previousInitWithObserverFeed)},
        {modeController, "loadView", Install::HookOnCreatedClass, nullptr, imp(&modeLoadView),
            slot(&previousModeLoadView)},
        {modeController, "loadRecentCallsData", Install::Added, "v@:", imp(&loadRecentCallsData), nullptr},
        {modeController, "actionSheet:clickedButtonAtIndex:", Install::Added, "v@:@q",
            imp(&actionSheetClickedButtonAtIndex), nullptr},
        // The recent-calls screen and its table.
        {bulletins, "reloadTableViewData:", Install::Added, "v@:@", imp(&reloadTableViewData), nullptr},
        {bulletins, "refreshRecentCallsIfRequired", Install::Added, "v@:", imp(&refreshRecentCallsIfRequired),
            nullptr},
        {bulletins, "isVelmoraScreen", Install::Added, "B@:", imp(&isVelmoraScreen), nullptr},
        {bulletins, "setTableEditingMode:", Install::Added, "v@:@", imp(&setTableEditingMode), nullptr},
        {bulletins, "resetEditingMode", Install::Added, "v@:", imp(&resetEditingMode), nullptr},
        {bulletins, "segmentAction:", Install::Added, "v@:@", imp(&segmentAction), nullptr},
        {bulletins, "showClearAllActionSheet:", Install::Added, "v@:@", imp(&showClearAllActionSheet),
            nullptr},
        {bulletins, "showClearAllActionSheetForiPad:", Install::Added, "v@:@",
            imp(&showClearAllActionSheetForiPad), nullptr},
        {bulletins, "showDetialsView:", Install::Added, "v@:@", imp(&showDetialsView), nullptr},
        {bulletins, "deleteCall:", Install::Added, "v@:@", imp(&deleteCall), nullptr},
        {bulletins, "tableHeaderViewHeight", Install::Added, "d@:", imp(&tableHeaderViewHeight), nullptr},
        // The drag handling (scrollViewDidScroll:, scrollViewDidEndDragging:willDecelerate:) comes with the
        // favourites row, here.
        {bulletins, "viewDidLoad", Install::Hook, nullptr, imp(&viewDidLoad), slot(&previousViewDidLoad)},
        {bulletins, "velmoraViewWillBeginAppearing", Install::Added,
            "v@:", imp(&velmoraViewWillBeginAppearing), nullptr},
        {bulletins, "viewDidDisappear:", Install::Hook, nullptr, imp(&viewDidDisappear),
            slot(&previousViewDidDisappear)},
        {bulletins, "hasContent", Install::Hook, nullptr, imp(&hasContent), slot(&previousHasContent)},
        {bulletins, "tableView:accessoryButtonTappedForRowWithIndexPath:", Install::Added, "v@:@@",
            imp(&accessoryButtonTapped), nullptr},
        {bulletins, "numberOfSectionsInTableView:", Install::Hook, nullptr, imp(&numberOfSections),
            slot(&previousNumberOfSections)},
        {bulletins, "tableView:numberOfRowsInSection:", Install::Hook, nullptr, imp(&numberOfRows),
            slot(&previousNumberOfRows)},
        {bulletins, "tableView:cellForRowAtIndexPath:", Install::Hook, nullptr, imp(&cellForRow),
            slot(&previousCellForRow)},
        {bulletins, "tableView:heightForRowAtIndexPath:", Install::Hook, nullptr, imp(&heightForRow),
            slot(&previousHeightForRow)},
        {bulletins, "tableView:didSelectRowAtIndexPath:", Install::Hook, nullptr, imp(&didSelectRow),
            slot(&previousDidSelectRow)},
        {bulletins, "tableView:shouldHighlightRowAtIndexPath:", Install::Hook, nullptr,
            imp(&shouldHighlightRow), slot(&previousShouldHighlightRow)},
        {bulletins, "tableView:viewForHeaderInSection:", Install::Hook, nullptr, imp(&viewForHeader),
            slot(&previousViewForHeader)},
        {bulletins, "tableView:heightForHeaderInSection:", Install::Hook, nullptr, imp(&heightForHeader),
            slot(&previousHeightForHeader)},
        {bulletins, "tableView:canEditRowAtIndexPath:", Install::Hook, nullptr, imp(&canEditRow),
            slot(&previousCanEditRow)},
        {bulletins, "tableView:commitEditingStyle:forRowAtIndexPath:", Install::Hook, nullptr,
            imp(&commitEditingStyle), slot(&previousCommitEditingStyle)},
    };
    return s_rows;
}
constexpr CreatedClass s_createdClasses[] = {
    {"TLSBAppSwitcherPeopleViewController", "SBAppSwitcherPeopleViewController"},
    {"TLSBAppSwitcherPeopleRecentsPlusFavoritesDataSource",
        "SBAppSwitcherPeopleRecentsPlusFavoritesDataSource"},
    {"SBNotificationsVelmoraViewController", "SBNotificationsModeViewController"},
};
} // namespace

std::span<const HookRow> velmoraHookTable()
{
    return rows();
}
std::span<const CreatedClass> velmoraCreatedClasses()
{
    return s_createdClasses;
}

} // namespace velmora
