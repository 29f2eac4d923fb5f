#include "DeviceLock.h"

#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>
#include <runtime/Runtime.h>

#include <foundation/DispatchQueue.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNotification.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <uikit/UIApplication.h>

#include <string_view>
#include <utility>

namespace velmora::lock {
namespace {

// The flag any object may carry, kept in the runtime's associated objects
// under the getter's selector.
bool isTriggersDeviceUnlockForApp(const NSObject* self)
{
    // The selector serves as a unique key, so getter and setter must name the same one. An object
    // that was never flagged has no value and reads as false.
    auto value = dynamicDowncast<NSNumber>(objc_getAssociatedObject(
        const_cast<NSObject*>(self), reinterpret_cast<const void*>("isTriggersDeviceUnlockForApp"_sel)));
    return value && value->boolValue();
}

// The number is retained by the flagged object and goes away with it. False is stored as a value
// too, not as a removal.
void setTriggersDeviceUnlockForApp(NSObject* self, bool triggers)
{
    objc_setAssociatedObject(self, reinterpret_cast<const void*>("isTriggersDeviceUnlockForApp"_sel),
        NSNumber::create(triggers).get(), OBJC_ASSOCIATION_RETAIN_NONATOMIC);
}

// The URL kinds, by a case-sensitive prefix of the scheme.
bool schemeBeginsWith(const NSURL* url, std::string_view prefix)
{
    // A URL without a scheme matches no kind.
    auto scheme = url->scheme();
    return scheme && scheme->utf8().starts_with(prefix);
}

bool isMessageAppURL(const NSURL* url)
{
    return schemeBeginsWith(url, "sms");
}

// The prefix also covers "telprompt".
bool isPhoneAppURL(const NSURL* url)
{
    return schemeBeginsWith(url, "tel");
}

// "facetime" is a prefix of "facetime-audio" too.
bool isFaceTimeAppURL(const NSURL* url)
{
    return schemeBeginsWith(url, "facetime");
}

bool canInitiatePhoneCall(const NSURL* url)
{
    return isPhoneAppURL(url) || isFaceTimeAppURL(url);
}

// Initialising this constant is what adds the methods, when the binary is loaded; its value is not
// read.
[[maybe_unused]] const bool s_flagAdded = rt::addCategory<NSObject>([](rt::ClassBuilder<NSObject>& b) {
    b.method<&isTriggersDeviceUnlockForApp>("isTriggersDeviceUnlockForApp");
    b.method<&setTriggersDeviceUnlockForApp>("setTriggersDeviceUnlockForApp:");
});

[[maybe_unused]] const bool s_queriesAdded = rt::addCategory<NSURL>([](rt::ClassBuilder<NSURL>& b) {
    b.method<&isMessageAppURL>("isMessageAppURL");
    b.method<&isPhoneAppURL>("isPhoneAppURL");
    b.method<&isFaceTimeAppURL>("isFaceTimeAppURL");
    b.method<&canInitiatePhoneCall>("canInitiatePhoneCall");
});

// Looking the class up by name makes a missing class a null result instead of a link failure.
RefPtr<NSObject> sharedInstanceOf(const char* className)
{
    Class cls = objc_getClass(className);
    return cls ? msgSend<RefPtr<NSObject>>(cls, "sharedInstance"_sel) : nullptr;
}

// A notification without the state counts as unlocked.
NSInteger lockStateOf(const NSObject* notification)
{
    // Each step passes null along, so a wrong type or a missing dictionary also ends in 0, the
    // unlocked state.
    auto* posted = dynamic_cast<const NSNotification*>(notification);
    auto userInfo = posted ? posted->userInfo() : nullptr;
    auto state = userInfo ? userInfo->get<NSNumber>("kSBNotificationKeyState") : nullptr;
    return state ? state->integerValue() : 0;
}

} // namespace

RefPtr<NSString>& pendingLaunchURL()
{
    static constinit rt::ProcessWide<RefPtr<NSString>> pending;
    return pending.get();
}

void dropPendingLaunch()
{
    rt::assertIsMainThread();
    pendingLaunchURL() = nullptr;
}

// Tries the ways to ask in order and sends just the first that is available. With neither selector
// and no application it does nothing.
void requestUnlockInterface(NSObject* lockScreenManager, NSObject* application)
{
    if (respondsToSelector(lockScreenManager, "startUIUnlockFromSource:withOptions:"_sel))
        msgSend(lockScreenManager, "startUIUnlockFromSource:withOptions:"_sel, 0,
            static_cast<NSObject*>(nullptr));
    else if (respondsToSelector(application, "_keyboardOrCaseLatchWantsToAttemptUnlock:"_sel))
        msgSend(application, "_keyboardOrCaseLatchWantsToAttemptUnlock:"_sel, 3);
    else if (application)
        msgSend(application, "requestDeviceUnlock"_sel);
}

namespace {

// Set while the passcode is to be asked for once the centre is out of sight.
bool& unlockAwaitsDismissal()
{
    static constinit rt::ProcessWide<bool> awaits;
    return awaits.get();
}

void requestUnlockIfAwaited()
{
    if (!std::exchange(unlockAwaitsDismissal(), false))
        return;
    requestUnlockInterface(
        sharedInstanceOf("SBLockScreenManager").get(), UIApplication::sharedApplication().get());
}

void dismissCentre(NSObject* center)
{
    msgSend(center, "dismissAnimated:completion:"_sel, true, std::function<void()>(requestUnlockIfAwaited));
}

} // namespace

void launchAppWithURLString(id, SEL, id urlString)
{
    rt::assertIsMainThread();
    pendingLaunchURL() = dynamicDowncast<NSString>(RefPtr<NSObject>(urlString));
    unlockAwaitsDismissal() = true;
    // A centre that is not shown has nothing to dismiss and would never
    // finish: ask at once.
    auto center = sharedInstanceOf("SBNotificationCenterController");
    if (!center || !respondsToSelector(center.get(), "isVisible"_sel)
        || !msgSend<bool>(center, "isVisible"_sel)) {
        requestUnlockIfAwaited();
        return;
    }
    // Refused while the centre slides in or out; centreTransitionEnded
    // carries the request on.
    dismissCentre(center.get());
}

void centreTransitionEnded(NSObject* center, bool presented)
{
    if (!unlockAwaitsDismissal())
        return;
    if (presented)
        dismissCentre(center);
    else
        requestUnlockIfAwaited();
}

void (*previousDeviceLockStateChanged)(id, SEL, id);
void deviceLockStateChanged(id self, SEL cmd, id notification)
{
    previousDeviceLockStateChanged(self, cmd, notification);
    auto pending = pendingLaunchURL();
    if (!pending)
        return;
    if (lockStateOf(notification) == 0) {
        auto url = NSURL::URLWithString(nullptr, pending.get());
        msgSend<bool>(UIApplication::sharedApplication(), "openURL:"_sel, static_cast<NSObject*>(url.get()));
    }
    // Only the launch this change was for: opening it may have made another pending.
    if (pendingLaunchURL() == pending)
        dropPendingLaunch();
}

void (*previousAlertCancelButtonPressed)(id, SEL, id);
void alertCancelButtonPressed(id self, SEL cmd, id passcodeView)
{
    // Dropped before forwarding, here and in the next three hooks, so a state change triggered by
    // the previous implementation finds nothing to open.
    dropPendingLaunch();
    previousAlertCancelButtonPressed(self, cmd, passcodeView);
}

void (*previousAlertDeactivate)(id, SEL);
void alertDeactivate(id self, SEL cmd)
{
    // A right passcode may deactivate the alert just before the device
    // unlocks: the launch is dropped only if no unlock follows in this turn.
    if (auto pending = pendingLaunchURL()) {
        dispatch_async(dispatch_get_main_queue(), [pending] {
            if (pendingLaunchURL() == pending)
                dropPendingLaunch();
        });
    }
    previousAlertDeactivate(self, cmd);
}

void (*previousCancelDeviceLockEntry)(id, SEL);
void cancelApplicationRequestedDeviceLockEntry(id self, SEL cmd)
{
    dropPendingLaunch();
    previousCancelDeviceLockEntry(self, cmd);
}

void (*previousLockScreenCancelButtonPressed)(id, SEL, id);
void lockScreenCancelButtonPressed(id self, SEL cmd, id passcodeView)
{
    dropPendingLaunch();
    previousLockScreenCancelButtonPressed(self, cmd, passcodeView);
}

void (*previousOpenURLCore)(id, SEL, id, id, bool, id, id, OpenURLResult);
void openURLCore(id self, SEL cmd, id url, id display, bool animating, id sender, id activationSettings,
    OpenURLResult result)
{
    if (!msgSend<bool>(self, "isTriggersDeviceUnlockForApp"_sel)) {
        previousOpenURLCore(
            self, cmd, url, display, animating, sender, activationSettings, std::move(result));
        return;
    }
    // Whatever was opened, the centre goes and the passcode is asked for.
    auto* address = dynamic_cast<NSURL*>(url);
    msgSend(sharedInstanceOf("SBUIController"), "launchAppWithURLString:"_sel,
        static_cast<NSObject*>(address ? address->absoluteString().get() : nullptr));
    msgSend(self, "setTriggersDeviceUnlockForApp:"_sel, false);
}

} // namespace velmora::lock
