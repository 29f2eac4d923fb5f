#include "Observers.h"

#include <foundation/NSLog.h>
#include <foundation/NSNotificationCenter.h>
#include <foundation/NSString.h>
#include <notify/CFNotificationCenter.h>
#include <notify/CTTelephonyCenter.h>

#include <TLVelmoraSettings.h>

#include "Process.h"

namespace velmora {
namespace {

// The history's address-book change is relayed into the process, where the
// recent-calls screen reloads (names may have changed).
void addressBookChanged(CFNotificationCenterRef, void*, CFStringRef name, const void*, CFDictionaryRef)
{
    if (name && name->utf8() == addressBookChangedNotification)
        NSNotificationCenter::defaultCenter()->postNotificationName(name, nullptr);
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
    // The telephony observer arrives with the recent-calls list, whose state it acts on.
    if (!CTTelephonyCenterGetDefault()) {
        NSLog("com.tovrel.Velmora: Error => %s, [Line %d], Core Telephony center is nil. Hence unable to "
              "register for "
              "notifications...",
            __func__, __LINE__);
    }
    addDarwinObserver(&addressBookChanged, addressBookChangedNotification);
    // The display-status observer arrives with the launch that waits for the passcode.
    addDarwinObserver(&settingsChanged, TLVelmoraSettingsChangedNotification);
}

} // namespace velmora
