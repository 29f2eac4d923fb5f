#include "SBPasscodeEntryAlertViewController.h"

#include <runtime/MainThread.h>

#include <foundation/NSString.h>

#include "SBLockScreenManager.h"

VM_DEFINE_CLASS(SBPasscodeEntryAlertViewController)

void SBPasscodeEntryAlertViewController::registerClass(
    rt::ClassBuilder<SBPasscodeEntryAlertViewController>& b)
{
    using C = SBPasscodeEntryAlertViewController;
    b.method<&C::activate>("activate");
    b.method<&C::deactivate>("deactivate");
    b.method<&C::isActive>("isActive");
    b.method<&C::passcodeLockViewCancelButtonPressed>("passcodeLockViewCancelButtonPressed:");
    b.method<&C::enterPasscode>("_enterPasscode:");
}

void SBPasscodeEntryAlertViewController::activate()
{
    rt::assertIsMainThread();
    m_active = true;
}

void SBPasscodeEntryAlertViewController::deactivate()
{
    rt::assertIsMainThread();
    m_active = false;
}

void SBPasscodeEntryAlertViewController::passcodeLockViewCancelButtonPressed(NSObject*)
{
    rt::assertIsMainThread();
    msgSend(this, "deactivate"_sel);
    msgSend(SBLockScreenManager::sharedInstance(), "cancelApplicationRequestedDeviceLockEntry"_sel);
}

bool SBPasscodeEntryAlertViewController::enterPasscode(NSObject* passcode)
{
    rt::assertIsMainThread();
    if (!m_active || !SBLockScreenManager::unlockWithPasscode(passcode))
        return false;
    msgSend(this, "deactivate"_sel);
    return true;
}
