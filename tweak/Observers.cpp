#include "Observers.h"

#include <callhistory/CHRecentCall.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/NSArray.h>
#include <foundation/NSDate.h>
#include <foundation/NSLog.h>
#include <foundation/NSNotificationCenter.h>
#include <foundation/NSString.h>
#include <notify/CFNotificationCenter.h>
#include <notify/CTTelephonyCenter.h>

#include <TLVelmoraSettings.h>

#include "DeviceLock.h"
#include "Process.h"
#include "RecentCallsList.h"
#include "RecentCallsModeController.h"

namespace velmora {
namespace {

// The history's address-book change is relayed into the process, where the
// recent-calls screen reloads (names may have changed).
void addressBookChanged(CFNotificationCenterRef, void*, CFStringRef name, const void*, CFDictionaryRef)
{
    if (name && name->utf8() == addressBookChangedNotification)
        NSNotificationCenter::defaultCenter()->postNotificationName(name, nullptr);
}

// The history's newest call against the newest row shown: only a newer call
// reloads, so deletions (a row leaves with all its calls), clearing and a
// call of the same second post nothing.
void historyChanged()
{
    if (!isHomeScreenProcess())
        return;
    auto& lists = recents::state();
    auto history = lists.manager ? msgSend<RefPtr<NSArray>>(lists.manager, "recentCalls"_sel) : nullptr;
    auto* newest
        = history && history->count() ? static_cast<CHRecentCall*>(history->firstObject().get()) : nullptr;
    auto* shown = lists.allCalls && lists.allCalls->count()
        ? static_cast<CHRecentCall*>(lists.allCalls->firstObject().get())
        : nullptr;
    if (!newest || !shown || !newest->date() || !shown->date())
        return;
    double newestDate = newest->date()->timeIntervalSince1970();
    if (newestDate > shown->date()->timeIntervalSince1970())
        NSNotificationCenter::defaultCenter()->post(recents::newCallReceivedNotification);
}

// A call's end (kCTCallStatusChangeNotification, status 5) is left alone:
// the history's change that the platform posts right after it already reloads
// for a new call, and answering both would load the list twice per call.
void telephonyChanged(CFNotificationCenterRef, void*, CFStringRef name, const void*, CFDictionaryRef)
{
    if (name && name->utf8() == callhistory::databaseChangedNotification)
        historyChanged();
}

// The display turned on or off: a launch waiting for the passcode is dropped.
void displayStatusChanged(CFNotificationCenterRef, void*, CFStringRef, const void*, CFDictionaryRef)
{
    lock::dropPendingLaunch();
}

// The settings pane has written the preferences file.
void settingsChanged(CFNotificationCenterRef, void*, CFStringRef, const void*, CFDictionaryRef)
{
    if (!isHomeScreenProcess())
        return;
    auto settings = msgSend<RefPtr<NSObject>>(TLVelmoraSettings::classObject(), "sharedSettings"_sel);
    msgSend(settings, "loadSettings"_sel);
}

void addDarwinObserver(CFNotificationCallback callback, const char* name)
{
    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), nullptr, callback,
        NSString::create(name).get(), nullptr, CFNotificationSuspensionBehaviorDeliverImmediately);
}

} // namespace

void registerObservers()
{
    if (auto telephony = CTTelephonyCenterGetDefault()) {
        CTTelephonyCenterAddObserver(
            telephony, nullptr, &telephonyChanged, nullptr, nullptr, CFNotificationSuspensionBehaviorHold);
    } else {
        NSLog("com.tovrel.Velmora: Error => %s, [Line %d], Core Telephony center is nil. Hence unable to "
              "register for "
              "notifications...",
            __func__, __LINE__);
    }
    addDarwinObserver(&addressBookChanged, addressBookChangedNotification);
    addDarwinObserver(&displayStatusChanged, displayStatusNotification);
    addDarwinObserver(&settingsChanged, TLVelmoraSettingsChangedNotification);
}

} // namespace velmora
