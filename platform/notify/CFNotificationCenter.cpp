/*
 * Forwards the CoreFoundation calls to the virtual methods of whichever centre the handle points
 * to, so the same functions serve the Darwin and the telephony centre. Only null arguments are
 * screened here; a null name when adding is passed on, for the centre to accept or refuse.
 */
#include "CFNotificationCenter.h"

#include "DarwinNotifyCenter.h"
#include "NotificationCenter.h"

CFNotificationCenterRef CFNotificationCenterGetDarwinNotifyCenter()
{
    return notify::darwinNotifyCenter();
}

void CFNotificationCenterAddObserver(CFNotificationCenterRef center, const void* observer,
    CFNotificationCallback callback, CFStringRef name, const void* object,
    CFNotificationSuspensionBehavior behavior)
{
    // A null observer is allowed, as on the platform: it only names the observation.
    if (center && callback)
        center->addObserver(observer, callback, name, object, behavior);
}

void CFNotificationCenterRemoveObserver(
    CFNotificationCenterRef center, const void* observer, CFStringRef name, const void* object)
{
    // Unlike adding, removal needs an observer: null is no wildcard here, as a null name or object
    // is.
    if (center && observer)
        center->removeObserver(observer, name, object);
}

void CFNotificationCenterRemoveEveryObserver(CFNotificationCenterRef center, const void* observer)
{
    CFNotificationCenterRemoveObserver(center, observer, nullptr, nullptr);
}

void CFNotificationCenterPostNotification(
    CFNotificationCenterRef center, CFStringRef name, const void*, CFDictionaryRef userInfo, bool)
{
    if (center && name)
        center->post(name, userInfo);
}
