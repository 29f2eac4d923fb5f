/*
 * Hooks the Notification Center's controllers so that a recent-calls mode takes part in it. The
 * hooks share one ModeState: the controller made on demand, the index of the last chosen segment
 * and whether to choose the mode again. The segment hook writes the index, the selected-mode
 * answer and the disappearing centre read it, and the next appearance acts on the flag left by the
 * latter. When the centre has closed, the call lists are released before the platform's own
 * cleanup runs.
 */
#include "NotificationCenterMode.h"

#include <foundation/NSArray.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNotificationCenter.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <runtime/ProcessWide.h>
#include <uikit/UIApplication.h>

#include <TLVelmoraSettings.h>
#include <TLVelmoraUtils.h>

#include <cstring>

#include "DeviceLock.h"
#include "FavoritesRow.h"
#include "RecentCallsList.h"
#include "RecentCallsModeController.h"

namespace velmora::nc {

// The hooks call these with no null check, so each must hold the replaced implementation before
// its hook can run.
void (*previousCenterLoadView)(id, SEL);
void (*previousCenterViewWillAppear)(id, SEL, bool);
void (*previousSetSelectedSegmentIndex)(id, SEL, int);
RefPtr<NSObject> (*previousSelectedViewController)(id, SEL);
void (*previousCleanupAfterTransition)(id, SEL, bool);
void (*previousButtonAction)(id, SEL, id);

namespace {

constexpr NSInteger recentCallsHeaderTag = 4532;

TLVelmoraSettings* settings()
{
    return TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject()).get();
}

bool isRecentCallsMode(const NSObject* controller)
{
    return controller && !std::strcmp(object_getClassName(controller), recents::modeControllerClassName);
}

RefPtr<NSObject> ivarOf(const NSObject* object, const char* name)
{
    Ivar ivar = object ? class_getInstanceVariable(object->isa(), name) : nullptr;
    return ivar ? object_getIvar(const_cast<NSObject*>(object), ivar) : nullptr;
}

RefPtr<NSArray> modesOf(const NSObject* modeController)
{
    return dynamicDowncast<NSArray>(msgSend<RefPtr<NSObject>>(modeController, "viewControllers"_sel));
}

bool deviceIsLocked()
{
    auto application = UIApplication::sharedApplication();
    return respondsToSelector(application.get(), "isLocked"_sel)
        && msgSend<bool>(application, "isLocked"_sel);
}

// Emptied before the reference goes, so that the array lets go of its records even if something
// else still holds it.
void freeList(RefPtr<NSMutableArray>& list)
{
    if (!list)
        return;
    list->removeAllObjects();
    list = nullptr;
}

} // namespace

ModeState& modeState()
{
    static constinit rt::ProcessWide<ModeState> state;
    return state.get();
}

// Made at the first call while enabled and handed out again after that. A call while disabled
// drops the held reference, so enabling again makes a new controller.
RefPtr<NSObject> velmoraViewControllerCreateIfNecessary(id, SEL, int)
{
    auto& state = modeState();
    if (!recents::isVelmoraEnabled()) {
        state.controller = nullptr;
        return nullptr;
    }
    if (!state.controller) {
        auto allocated
            = msgSend<RefPtr<NSObject>>(objc_getClass(recents::modeControllerClassName), "alloc"_sel);
        state.controller = msgSend<RefPtr<NSObject>>(allocated, "initWithObserverFeed:"_sel, NSUInteger(2));
    }
    return state.controller;
}

void centerLoadView(id self, SEL cmd)
{
    previousCenterLoadView(self, cmd);
    msgSend<RefPtr<NSObject>>(self, "_velmoraViewControllerCreateIfNecessary:"_sel, 1);
}

void centerViewWillAppear(id self, SEL cmd, bool animated)
{
    previousCenterViewWillAppear(self, cmd, animated);
    auto controller = msgSend<RefPtr<NSObject>>(self, "_velmoraViewControllerCreateIfNecessary:"_sel, 1);
    if (!controller)
        return;
    if (!msgSend<bool>(TLVelmoraUtils::classObject(), "isIPadOrIPod"_sel))
        people::arrangePeopleRow(controller.get());
    // On a locked device with the lock-screen switch off, the mode is neither added nor selected
    // again at this appearance.
    if (deviceIsLocked() && (!recents::isVelmoraEnabled() || !settings()->isVelmoraOnLockScreen()))
        return;
    auto modeController = ivarOf(self, "_modeController");
    msgSend(modeController, "addViewController:"_sel, controller);
    if (modeState().reselectOnAppear)
        msgSend(modeController, "setSelectedViewController:animated:"_sel, controller, false);
}

void centerViewWillDisappear(id self, SEL, bool animated)
{
    auto modes = modesOf(ivarOf(self, "_modeController").get());
    int64_t index = modeState().lastSelectedIndex;
    // The stored index may be -1 or past the end of the current modes; either clears the flag.
    modeState().reselectOnAppear = modes && index >= 0 && uint64_t(index) < modes->count()
        && isRecentCallsMode(modes->objectAtIndex(NSUInteger(index)).get());
    // The superclass is taken from the named class, not from self: with an instance of a subclass,
    // self's superclass could be the class this method sits on, and the call would come back here.
    Class center = objc_getClass("SBNotificationCenterViewController");
    msgSendSuper(self, center ? class_getSuperclass(center) : nullptr, "viewWillDisappear:"_sel, animated);
}

void setSelectedSegmentIndex(id self, SEL cmd, int index)
{
    int64_t wide = index;
    auto modes = modesOf(self);
    if (modes && wide >= 0 && uint64_t(wide) < modes->count()) {
        auto mode = modes->objectAtIndex(NSUInteger(wide));
        if (respondsToSelector(mode.get(), "bulletinViewController"_sel)) {
            auto bulletins = msgSend<RefPtr<NSObject>>(mode, "bulletinViewController"_sel);
            if (respondsToSelector(bulletins.get(), "velmoraViewWillBeginAppearing"_sel))
                msgSend(bulletins, "velmoraViewWillBeginAppearing"_sel);
        }
    }
    previousSetSelectedSegmentIndex(self, cmd, index);
    // Stored after the platform's switch, so a question for the selected mode during the switch
    // still meets the old index. An index out of range is stored too; its readers check it.
    modeState().lastSelectedIndex = wide;
}

RefPtr<NSObject> selectedViewController(id self, SEL cmd)
{
    auto modes = modesOf(self);
    int64_t count = modes ? int64_t(modes->count()) : 0;
    int64_t index = modeState().lastSelectedIndex;
    // With three modes and the recent calls at index 2, the mode at index 1 is answered; with two
    // modes the index is used unchanged. Index 0 is left to the platform, so the subtraction
    // cannot go below zero.
    if (index >= 1 && index < count && isRecentCallsMode(modes->objectAtIndex(NSUInteger(index)).get()))
        return modes->objectAtIndex(NSUInteger(count > 2 ? index - 1 : index));
    return previousSelectedViewController(self, cmd);
}

void cleanupAfterTransition(id self, SEL cmd, bool presented)
{
    // The lists stay null until loadLists makes them again, so code that reads them in between
    // must accept null.
    if (!presented) {
        auto& lists = recents::state();
        freeList(lists.allCalls);
        freeList(lists.missedCalls);
        if (auto row = people::existingPeopleViewController())
            msgSend(row, "tappedExpandCollapseForItem:"_sel, static_cast<NSObject*>(nullptr));
    }
    previousCleanupAfterTransition(self, cmd, presented);
    lock::centreTransitionEnded(self, presented);
}

void headerButtonAction(id self, SEL cmd, id sender)
{
    if (msgSend<NSInteger>(self, "tag"_sel) == recentCallsHeaderTag) {
        auto state
            = msgSend<RefPtr<NSNumber>>(sender, "valueForKey:"_sel, NSString::create("_clearButtonState"));
        // A missing or zero state falls through to the platform's action; any other posts the
        // notification in its place.
        if (state && state->integerValue()) {
            auto clearButton = ivarOf(self, "_clearButton");
            auto userInfo = NSDictionary::create({{RefPtr<NSObject>(NSString::create("view")), clearButton}});
            NSNotificationCenter::defaultCenter()->postNotificationName(
                NSString::create(recents::showActionSheetNotification).get(), nullptr, userInfo.get());
            return;
        }
    }
    previousButtonAction(self, cmd, sender);
}

bool updateDropped(const NSObject* bulletinViewController)
{
    return recents::screenGuardHolds(bulletinViewController);
}

} // namespace velmora::nc
