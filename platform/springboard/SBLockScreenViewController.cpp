#include "SBLockScreenViewController.h"

#include <runtime/MainThread.h>

#include <foundation/NSString.h>

#include "SBLockScreenManager.h"

VM_DEFINE_CLASS(SBLockScreenViewController)

void SBLockScreenViewController::registerClass(rt::ClassBuilder<SBLockScreenViewController>& b)
{
    using C = SBLockScreenViewController;
    b.method<&C::isPasscodeLockVisible>("isPasscodeLockVisible");
    b.method<&C::setPasscodeLockVisible>("setPasscodeLockVisible:animated:");
    b.method<&C::passcodeLockViewCancelButtonPressed>("passcodeLockViewCancelButtonPressed:");
    b.method<&C::enterPasscode>("_enterPasscode:");
}

void SBLockScreenViewController::setPasscodeLockVisible(bool visible, bool)
{
    rt::assertIsMainThread();
    m_passcodeVisible = visible;
}

void SBLockScreenViewController::passcodeLockViewCancelButtonPressed(NSObject*)
{
    rt::assertIsMainThread();
    msgSend(this, "setPasscodeLockVisible:animated:"_sel, false, true);
}

bool SBLockScreenViewController::enterPasscode(NSObject* passcode)
{
    rt::assertIsMainThread();
    if (!m_passcodeVisible || !SBLockScreenManager::unlockWithPasscode(passcode))
        return false;
    msgSend(this, "setPasscodeLockVisible:animated:"_sel, false, true);
    return true;
}
