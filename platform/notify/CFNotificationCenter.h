#pragma once

// Notification centres under their CoreFoundation names. These calls work on
// any centre handle: the Darwin notify centre (names only, across processes)
// and the telephony centre (CTTelephonyCenter.h). A null centre or callback
// is ignored; a null observer may observe, as on the platform.

#include "NotifyTypes.h"

CFNotificationCenterRef CFNotificationCenterGetDarwinNotifyCenter();

// Registering the same observer, name and object again replaces the callback
// and behaviour.
void CFNotificationCenterAddObserver(CFNotificationCenterRef, const void* observer, CFNotificationCallback,
    CFStringRef name, const void* object, CFNotificationSuspensionBehavior);
// A nil name or object removes the observer's observations of every name or
// object.
void CFNotificationCenterRemoveObserver(
    CFNotificationCenterRef, const void* observer, CFStringRef name, const void* object);
void CFNotificationCenterRemoveEveryObserver(CFNotificationCenterRef, const void* observer);

// Delivery is never synchronous: observers are called in a later turn of
// their main run loop, so deliverImmediately changes nothing here.
void CFNotificationCenterPostNotification(CFNotificationCenterRef, CFStringRef name, const void* object,
    CFDictionaryRef userInfo, bool deliverImmediately);
