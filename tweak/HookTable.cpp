/*
 * Turns a table of rows into changes to Objective-C classes: each row replaces a method through
 * Substrate or adds one, on a class the process has or on one made at run time. The installer
 * first notes where the rows of each created class end, then walks the table once, making such a
 * class at its first row and registering it after its last. The table is built on first request
 * from typed functions, and goes to the installer together with the list of classes to create. A
 * class that cannot be found or made costs only its own rows.
 */
#include "HookTable.h"

#include <runtime/Log.h>
#include <substrate/Substrate.h>

#include "ContactCard.h"
#include "DeviceLock.h"
#include "FavoritesRow.h"
#include "NotificationCenterMode.h"

#include "RecentCallsModeController.h"
#include "RecentCallsTable.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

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
    // An allocated pair cannot be found by name until it is registered, so the caller has to hold
    // on to the pointer. Without the superclass nothing is made, and the rows naming the class are
    // passed over.
    return superclass ? objc_allocateClassPair(superclass, description.name, 0) : nullptr;
}

#ifndef NDEBUG
// A hook stands in for the method it replaces: one that takes or answers other
// types would read its arguments wrongly, so start-up stops on it.
void checkHookTypes(Class cls, SEL selector, const HookRow& row)
{
    // The lookup climbs to the superclasses, so an inherited method that a created class overrides
    // is checked too. Where no such method exists there is nothing to compare, and the check
    // passes.
    Method replaced = class_getInstanceMethod(cls, selector);
    if (!replaced || rt::encodingFits(selector, replaced, row.implementationTypes, row.argumentCount))
        return;
    rt::logLine(std::string("TLVelmora: the hook of -[") + class_getName(cls) + " " + row.selector
        + "] has types \"" + row.implementationTypes + "\" but the method's encoding is \""
        + replaced->implementationTypes + "\"");
    std::abort();
}
#endif

} // namespace

// Takes two passes, because a class made at run time is registered after its methods are in place
// and its rows need not stand together. Call it once per process: a second run over the same rows
// would store a hook as its own previous implementation, and a hook that calls on would then call
// itself without end.
void installHooks(std::span<const HookRow> rows, std::span<const CreatedClass> created)
{
    // A created class is registered after its last row, wherever that is.
    std::unordered_map<std::string_view, size_t> lastRow;
    // Later rows overwrite earlier ones, so the last index stays. In the plug-in's table, counted
    // from 0, the people data source has rows 5 and 6 and keeps 6; the mode controller has rows 7
    // to 11 and keeps 11.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (findCreated(created, rows[i].className))
            lastRow[rows[i].className] = i;
    }
    std::unordered_map<std::string_view, Class> pending; // created, not yet registered
    for (size_t i = 0; i < rows.size(); ++i) {
        const HookRow& row = rows[i];
        const CreatedClass* description = findCreated(created, row.className);
        Class cls;
        if (description) {
            // try_emplace inserts only a name not seen yet, so a class is made once. A failed
            // attempt stays in the map as nil, and later rows of that class are skipped without
            // another try.
            auto [slot, first] = pending.try_emplace(row.className, nullptr);
            if (first)
                slot->second = createdClassFor(*description);
            cls = slot->second;
        } else {
            cls = objc_getClass(row.className);
        }
        if (cls) {
            SEL selector = sel_registerName(row.selector);
            // Only added rows carry a declared encoding. Overrides on created classes share the
            // other branch with plain hooks, since both keep the implementation they replace.
            if (row.how == Install::Added)
                rt::addMethod(cls, selector, row.implementation, row.typeEncoding, row.implementationTypes);
            else {
#ifndef NDEBUG
                // Has to come before the replacement: afterwards the lookup would find the hook
                // and compare it with its own types.
                checkHookTypes(cls, selector, row);
#endif
                // Substrate stores the earlier implementation in row.previous, through which a
                // hook can call on. Where the class only inherits the method, the hook goes on the
                // class itself, so an override on a created class leaves the superclass as it was
                // and its slot leads to the superclass's code.
                MSHookMessageEx(cls, selector, row.implementation, row.previous);
            }
        }
        // Registration makes the class available by name, so it waits for the last of its rows.
        // The people view controller has the single row 4, so it is made and registered in one
        // turn of the loop.
        if (description && cls && lastRow[row.className] == i)
            objc_registerClassPair(cls);
    }
}

// Rows arrive here, in installation order, with the features that implement them.
namespace {

// This name and the next two must agree letter for letter with entries of s_createdClasses. A name
// that differs would be looked up as an existing class, and its rows skipped when none is found.
constexpr const char* peopleRow = people::peopleViewControllerClassName;
constexpr const char* peopleDataSource = people::peopleDataSourceClassName;
constexpr const char* modeController = recents::modeControllerClassName;
// From here on the names belong to classes looked up in the running process, which the compiler
// cannot check: a misspelt one is skipped like a missing class, without a log line.
constexpr const char* bulletins = "SBBulletinViewController";
constexpr const char* header = "SBNotificationCenterHeaderView";
constexpr const char* center = "SBNotificationCenterViewController";
constexpr const char* modes = "SBModeViewController";
constexpr const char* centerController = "SBNotificationCenterController";
constexpr const char* uiController = "SBUIController";
constexpr const char* passcodeAlert = "SBPasscodeEntryAlertViewController";
constexpr const char* lockScreenManager = "SBLockScreenManager";
constexpr const char* lockScreen = "SBLockScreenViewController";
constexpr const char* springBoard = "SpringBoard";
constexpr const char* transportCell = "ABPropertySimpleTransportCell";
constexpr const char* sendMessageAction = "ABPropertySendMessageAction";
constexpr const char* faceTimeAction = "ABPropertyFaceTimeAction";
constexpr const char* propertyAction = "ABPropertyAction";

// Makes the row for one update method of the bulletin screen. The selector is a template argument,
// so each selector and signature picks its own GuardedUpdate type, with its own replacement
// function and previous slot. The text lives as long as the program, as template arguments of
// class type do, so the row may keep a pointer to it.
template <rt::SelectorName Selector, typename R, typename... A> HookRow guarded()
{
    using Guard = nc::GuardedUpdate<Selector, R, A...>;
    return hook(bulletins, Selector.text, &Guard::hooked, &Guard::previous);
}

using namespace recents;

// Made on first use: the table holds function addresses, which are not
// constant, and the load-time initialiser may run before this file's statics.
std::span<const HookRow> rows()
{
    // In an added row's encoding the result comes first, then the receiver, the selector and the
    // arguments: "v@:@B" for scrollViewDidEndDragging:willDecelerate: means no result, self, the
    // selector, an object and a bool. Each hook row needs a previous slot of its own; two rows
    // sharing one would overwrite each other's way back to the replaced method.
    static const HookRow s_rows[] = {
        // The contact card's actions: the card closes first, and on the lock screen those that open
        // another application wait for the passcode.
        hook(transportCell, "transportButtonClicked:", &card::transportButtonClicked,
            &card::previousTransportButtonClicked),
        hook(sendMessageAction, "performActionForItem:sender:", &card::sendMessagePerformAction,
            &card::previousSendMessagePerformAction),
        hook(faceTimeAction, "performActionForItem:sender:", &card::faceTimePerformAction,
            &card::previousFaceTimePerformAction),
        hook(propertyAction, "performActionForItem:sender:", &card::propertyPerformAction,
            &card::previousPropertyPerformAction),
        // The favourites row: launches through the lock-aware path, favourites only.
        hookOnCreatedClass(peopleRow, "launchURL:", &people::launchURL, &people::previousLaunchURL),
        hookOnCreatedClass(
            peopleDataSource, "recentPeople", &people::recentPeople, &people::previousRecentPeople),
        hookOnCreatedClass(peopleDataSource, "numberOfSections", &people::numberOfSections,
            &people::previousNumberOfSections),
        // The recent-calls mode controller.
        hookOnCreatedClass(
            modeController, "initWithObserverFeed:", &initWithObserverFeed, &previousInitWithObserverFeed),
        hookOnCreatedClass(modeController, "loadView", &modeLoadView, &previousModeLoadView),
        hookOnCreatedClass(modeController, "dealloc", &modeDealloc, &previousModeDealloc),
        added(modeController, "loadRecentCallsData", "v@:", &loadRecentCallsData),
        added(modeController, "actionSheet:clickedButtonAtIndex:", "v@:@q", &actionSheetClickedButtonAtIndex),
        // The recent-calls screen and its table.
        added(bulletins, "reloadTableViewData:", "v@:@", &reloadTableViewData),
        added(bulletins, "refreshRecentCallsIfRequired", "v@:", &refreshRecentCallsIfRequired),
        added(bulletins, "isVelmoraScreen", "B@:", &isVelmoraScreen),
        added(bulletins, "setTableEditingMode:", "v@:@", &setTableEditingMode),
        added(bulletins, "resetEditingMode", "v@:", &resetEditingMode),
        added(bulletins, "segmentAction:", "v@:@", &segmentAction),
        added(bulletins, "showClearAllActionSheet:", "v@:@", &showClearAllActionSheet),
        added(bulletins, "showClearAllActionSheetForiPad:", "v@:@", &showClearAllActionSheetForiPad),
        added(bulletins, "showDetialsView:", "v@:@", &card::showDetialsView),
        added(bulletins, "deleteCall:", "v@:@", &deleteCall),
        added(bulletins, "tableHeaderViewHeight", "d@:", &tableHeaderViewHeight),
        // Dragging the list pulls the favourites row down with it.
        added(bulletins, "scrollViewDidScroll:", "v@:@", &people::scrollViewDidScroll),
        added(bulletins, "scrollViewDidEndDragging:willDecelerate:", "v@:@B",
            &people::scrollViewDidEndDragging),
        hook(bulletins, "viewDidLoad", &viewDidLoad, &previousViewDidLoad),
        added(bulletins, "velmoraViewWillBeginAppearing", "v@:", &velmoraViewWillBeginAppearing),
        hook(bulletins, "viewDidDisappear:", &viewDidDisappear, &previousViewDidDisappear),
        hook(bulletins, "hasContent", &hasContent, &previousHasContent),
        added(bulletins, "tableView:accessoryButtonTappedForRowWithIndexPath:", "v@:@@",
            &accessoryButtonTapped),
        hook(bulletins, "numberOfSectionsInTableView:", &numberOfSections, &previousNumberOfSections),
        hook(bulletins, "tableView:numberOfRowsInSection:", &numberOfRows, &previousNumberOfRows),
        hook(bulletins, "tableView:cellForRowAtIndexPath:", &cellForRow, &previousCellForRow),
        hook(bulletins, "tableView:heightForRowAtIndexPath:", &heightForRow, &previousHeightForRow),
        hook(bulletins, "tableView:didSelectRowAtIndexPath:", &didSelectRow, &previousDidSelectRow),
        hook(bulletins, "tableView:shouldHighlightRowAtIndexPath:", &shouldHighlightRow,
            &previousShouldHighlightRow),
        hook(bulletins, "tableView:viewForHeaderInSection:", &viewForHeader, &previousViewForHeader),
        hook(bulletins, "tableView:heightForHeaderInSection:", &heightForHeader, &previousHeightForHeader),
        hook(bulletins, "tableView:canEditRowAtIndexPath:", &canEditRow, &previousCanEditRow),
        hook(bulletins, "tableView:commitEditingStyle:forRowAtIndexPath:", &commitEditingStyle,
            &previousCommitEditingStyle),
        // The bulletin feed's updates, dropped on the recent-calls screen.
        guarded<"insertSection:beforeSection:", void, id, id>(),
        guarded<"moveSection:beforeSection:", void, id, id>(),
        guarded<"removeSection:", void, id>(),
        guarded<"replaceWithSection:section:", void, id, id>(),
        guarded<"reloadSections:", void, id>(),
        guarded<"reloadBulletins:inSection:", void, id, id>(),
        guarded<"replaceWithBulletin:bulletin:inSection:", void, id, id, id>(),
        guarded<"moveBulletin:inSection:beforeBulletin:inSection:", void, id, id, id, id>(),
        guarded<"removeBulletin:inSection:", void, id, id>(),
        guarded<"addBulletin:inSection:", void, id, id>(),
        guarded<"insertBulletin:beforeBulletin:inSection:", void, id, id, id>(),
        guarded<"_performReplacementOperation:", bool, nc::BulletinOperation>(),
        guarded<"_performMoveOperation:", bool, nc::BulletinOperation>(),
        guarded<"_performRemovalOperation:", bool, nc::BulletinOperation>(),
        guarded<"_performInsertionOperation:", bool, nc::BulletinOperation>(),
        guarded<"_replaceWithBulletin:bulletin:inSection:dryRun:", bool, id, id, id, bool>(),
        guarded<"_moveBulletin:fromSection:toIndex:inSection:dryRun:", bool, id, id, NSUInteger, id, bool>(),
        guarded<"_removeBulletin:fromSection:dryRun:", bool, id, id, bool>(),
        guarded<"_insertBulletin:atIndex:inSection:dryRun:", bool, id, NSUInteger, id, bool>(),
        guarded<"removeChildBulletinIfPossible:", bool, id>(),
        guarded<"addChildBulletinIfPossible:", bool, id>(),
        guarded<"_replaceWithSection:section:dryRun:", bool, id, id, bool>(),
        guarded<"_moveSection:toIndex:dryRun:", bool, id, NSUInteger, bool>(),
        guarded<"_insertSection:atIndex:dryRun:", bool, id, NSUInteger, bool>(),
        guarded<"_removeSection:dryRun:", bool, id, bool>(),
        // The section header's clear button.
        hook(header, "buttonAction:", &nc::headerButtonAction, &nc::previousButtonAction),
        // Launches that wait for the passcode, and every way of cancelling it.
        added(uiController, "launchAppWithURLString:", "v@:@", &lock::launchAppWithURLString),
        hook(uiController, "_deviceLockStateChanged:", &lock::deviceLockStateChanged,
            &lock::previousDeviceLockStateChanged),
        hook(passcodeAlert, "passcodeLockViewCancelButtonPressed:", &lock::alertCancelButtonPressed,
            &lock::previousAlertCancelButtonPressed),
        hook(passcodeAlert, "deactivate", &lock::alertDeactivate, &lock::previousAlertDeactivate),
        hook(lockScreenManager, "cancelApplicationRequestedDeviceLockEntry",
            &lock::cancelApplicationRequestedDeviceLockEntry, &lock::previousCancelDeviceLockEntry),
        hook(lockScreen, "passcodeLockViewCancelButtonPressed:", &lock::lockScreenCancelButtonPressed,
            &lock::previousLockScreenCancelButtonPressed),
        // The centre: the mode made, offered and selected again.
        added(center, "_velmoraViewControllerCreateIfNecessary:", "@@:@i",
            &nc::velmoraViewControllerCreateIfNecessary),
        hook(center, "loadView", &nc::centerLoadView, &nc::previousCenterLoadView),
        hook(center, "viewWillAppear:", &nc::centerViewWillAppear, &nc::previousCenterViewWillAppear),
        added(center, "viewWillDisappear:", "v@:@i", &nc::centerViewWillDisappear),
        hook(modes, "_setSelectedSegmentIndex:", &nc::setSelectedSegmentIndex,
            &nc::previousSetSelectedSegmentIndex),
        hook(modes, "selectedViewController", &nc::selectedViewController,
            &nc::previousSelectedViewController),
        hook(centerController, "_cleanupAfterTransition:", &nc::cleanupAfterTransition,
            &nc::previousCleanupAfterTransition),
        // URLs opened while the flag is armed wait for the passcode.
        hook(springBoard, "_openURLCore:display:animating:sender:activationSettings:withResult:",
            &lock::openURLCore, &lock::previousOpenURLCore),
    };
    return s_rows;
}
// A class used with hookOnCreatedClass needs an entry here, giving its name and then its
// superclass. An entry that no row names is never made, since creation starts from the rows.
constexpr CreatedClass s_createdClasses[] = {
    {"TLSBAppSwitcherPeopleViewController", "SBAppSwitcherPeopleViewController"},
    {"TLSBAppSwitcherPeopleRecentsPlusFavoritesDataSource",
        "SBAppSwitcherPeopleRecentsPlusFavoritesDataSource"},
    {recents::modeControllerClassName, "SBNotificationsModeViewController"},
};
} // namespace

std::span<const HookRow> velmoraHookTable()
{
    return rows();
}
// Constant data, ready before any code runs, so it needs no first-use step as the rows do.
std::span<const CreatedClass> velmoraCreatedClasses()
{
    return s_createdClasses;
}

} // namespace velmora
