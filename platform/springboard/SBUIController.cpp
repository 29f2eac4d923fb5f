/*
 * Carries a change of the lock state to the home screen's controller and records it there.
 * announceLockState wraps the state in a notification object and hands it straight to the shared
 * controller; deviceLockStateChanged unpacks it into m_lastLockState. The shared controller is
 * created on first use, and both paths run on the main thread.
 */
#include "SBUIController.h"

#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>

#include <foundation/NSDictionary.h>
#include <foundation/NSNotification.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>

VM_DEFINE_CLASS(SBUIController)

void SBUIController::registerClass(rt::ClassBuilder<SBUIController>& b)
{
    b.classMethod<&SBUIController::sharedInstance>("sharedInstance");
    b.method<&SBUIController::deviceLockStateChanged>("_deviceLockStateChanged:");
    b.method<&SBUIController::lastLockState>("_lastLockState");
}

RefPtr<SBUIController> SBUIController::sharedInstance(Class)
{
    rt::assertIsMainThread();
    static constinit rt::ProcessWide<RefPtr<SBUIController>> shared;
    return shared.get([] { return make<SBUIController>(); });
}

void SBUIController::announceLockState(bool locked)
{
    rt::assertIsMainThread();
    auto userInfo = NSDictionary::create(
        {{NSString::create(SBNotificationKeyState), NSNumber::createInteger(locked ? 1 : 0)}});
    auto notification
        = NSNotification::create(std::string(SBDeviceLockStateChangedNotification), nullptr, userInfo.get());
    msgSend(sharedInstance(), "_deviceLockStateChanged:"_sel, static_cast<NSObject*>(notification.get()));
}

void SBUIController::deviceLockStateChanged(NSNotification* notification)
{
    rt::assertIsMainThread();
    // Each step tolerates null: without a notification, a user info or a state under the key, the
    // result is 0, not the previous value. A locked device arrives as 1.
    auto userInfo = notification ? notification->userInfo() : nullptr;
    auto state = userInfo ? userInfo->get<NSNumber>(SBNotificationKeyState) : nullptr;
    m_lastLockState = state ? NSInteger(state->integerValue()) : 0;
}
