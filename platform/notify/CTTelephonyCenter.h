#pragma once

// The telephony notification centre under its CoreTelephony names. It lives
// in the process: the platform's own frameworks post to it from any thread,
// and observers are called on the main run loop in registration order, with
// the name and user info (object nil). An observer may take every name by
// registering a nil name.

#include <vector>

#include "ObserverList.h"

// Null while the host has turned the centre off.
CFNotificationCenterRef CTTelephonyCenterGetDefault();

// Calls on a centre other than the telephony centre are ignored.
void CTTelephonyCenterAddObserver(CFNotificationCenterRef, const void* observer, CFNotificationCallback,
    CFStringRef name, const void* object, CFNotificationSuspensionBehavior);
void CTTelephonyCenterRemoveObserver(
    CFNotificationCenterRef, const void* observer, CFStringRef name, const void* object);
void CTTelephonyCenterRemoveEveryObserver(CFNotificationCenterRef, const void* observer);

// For the platform's frameworks; the name and user info are kept until
// delivered. A nil name is ignored. Observers registered before the centre
// was turned off still receive posts.
void CTTelephonyCenterPostNotification(CFStringRef name, CFDictionaryRef userInfo);

namespace telephony {

// Whether CTTelephonyCenterGetDefault() hands out the centre (default yes).
void setCenterAvailable(bool);
bool isCenterAvailable();
std::vector<notify::ObserverInfo> observers();

} // namespace telephony
