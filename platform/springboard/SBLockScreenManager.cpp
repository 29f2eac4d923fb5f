#include "SBLockScreenManager.h"

#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>

#include <foundation/NSString.h>
#include <system/DeviceDescription.h>
#include <uikit/UIApplication.h>

#include "SpringBoard.h"

VM_DEFINE_CLASS(SBLockScreenManager)

void SBLockScreenManager::registerClass(rt::ClassBuilder<SBLockScreenManager>& b)
{
    using C = SBLockScreenManager;
    b.classMethod<&C::sharedInstance>("sharedInstance");
    b.method<&C::isUILocked>("isUILocked");
    b.method<&C::startUIUnlockFromSourceWithOptions>("startUIUnlockFromSource:withOptions:");
    b.method<&C::cancelApplicationRequestedDeviceLockEntry>("cancelApplicationRequestedDeviceLockEntry");
    b.method<&C::lockScreenViewController>("lockScreenViewController");
    b.ivar<&C::m_passcodeAlert>("_passcodeAlert");
    // For the simulator, which reaches SpringBoard by name only.
    b.method<&C::isAskingForPasscode>("_isAskingForPasscode");
    b.method<&C::enterPasscodeText>("_enterPasscode:");
    b.method<&C::unlockRequestCount>("_unlockRequests");
    b.method<&C::passcodeAlert>("_activePasscodeAlert");
}

namespace {

template <typename T> RefPtr<T> makeViewController()
{
    return dynamicDowncast<T>(
        msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(T::classObject(), "alloc"_sel), "init"_sel));
}

bool deviceIsLocked()
{
    // With no SpringBoard instance the device counts as unlocked, so beginRequest stops before it
    // uses the application.
    auto application = SpringBoard::shared();
    return application && application->isLocked();
}

} // namespace

RefPtr<SBLockScreenManager> SBLockScreenManager::sharedInstance(Class)
{
    rt::assertIsMainThread();
    static constinit rt::ProcessWide<RefPtr<SBLockScreenManager>> shared;
    return shared.get([] { return make<SBLockScreenManager>(); });
}

SBLockScreenManager::SBLockScreenManager()
    : m_lockScreenViewController(makeViewController<SBLockScreenViewController>())
{
}

void SBLockScreenManager::lockStateChanged(bool locked)
{
    rt::assertIsMainThread();
    m_lockScreenViewController->setClockRunning(locked);
    if (!m_lockScreenWindow) {
        m_lockScreenWindow = makeView<UIWindow>(UIScreenBoundsForStatusBarOrientation());
        m_lockScreenWindow->setWindowLevel(lockScreenWindowLevel);
        m_lockScreenWindow->setOpaque(false);
    }
    if (locked) {
        auto view = msgSend<RefPtr<UIView>>(m_lockScreenViewController, "view"_sel);
        msgSend(m_lockScreenWindow, "setFrame:"_sel, UIScreenBoundsForStatusBarOrientation());
        msgSend(view, "setFrame:"_sel, m_lockScreenWindow->bounds());
        msgSend(m_lockScreenWindow, "addSubview:"_sel, view.get());
    }
    msgSend(m_lockScreenWindow, "setHidden:"_sel, !locked);
}

bool SBLockScreenManager::isUILocked() const
{
    return deviceIsLocked();
}

// YES when an entry is to be shown: the device is locked and has a passcode.
bool SBLockScreenManager::beginRequest()
{
    if (!deviceIsLocked())
        return false;
    // Counted before the passcode is looked at, so a request that unlocks a device without a
    // passcode counts too.
    ++m_unlockRequests;
    if (!device::current().passcode.empty())
        return true;
    SpringBoard::shared()->setLocked(false);
    return false;
}

void SBLockScreenManager::startUIUnlockFromSourceWithOptions(int, NSObject*)
{
    rt::assertIsMainThread();
    if (!beginRequest())
        return;
    // One alert serves repeated requests. It stays in the member after it stops being active,
    // which is why passcodeAlert also tests isActive.
    if (!m_passcodeAlert)
        m_passcodeAlert = makeViewController<SBPasscodeEntryAlertViewController>();
    msgSend(m_passcodeAlert, "activate"_sel);
}

void SBLockScreenManager::cancelApplicationRequestedDeviceLockEntry()
{
    rt::assertIsMainThread();
    // The member is emptied before the alert is told to close, so code that runs during deactivate
    // already finds no alert here. The device stays locked.
    if (auto alert = std::exchange(m_passcodeAlert, nullptr); alert && alert->isActive())
        msgSend(alert, "deactivate"_sel);
}

RefPtr<SBPasscodeEntryAlertViewController> SBLockScreenManager::passcodeAlert() const
{
    return m_passcodeAlert && m_passcodeAlert->isActive() ? m_passcodeAlert : nullptr;
}

void SBLockScreenManager::requestPasscodeOnLockScreen()
{
    rt::assertIsMainThread();
    if (beginRequest())
        msgSend(m_lockScreenViewController, "setPasscodeLockVisible:animated:"_sel, true, true);
}

bool SBLockScreenManager::isAskingForPasscode() const
{
    return passcodeAlert() || m_lockScreenViewController->isPasscodeLockVisible();
}

bool SBLockScreenManager::enterPasscode(const std::string& passcode)
{
    rt::assertIsMainThread();
    auto text = NSString::create(passcode);
    // A borrowed pointer: text must outlive both sends below.
    NSObject* code = text.get();
    if (auto alert = passcodeAlert())
        return msgSend<bool>(alert, "_enterPasscode:"_sel, code);
    if (m_lockScreenViewController->isPasscodeLockVisible())
        return msgSend<bool>(m_lockScreenViewController, "_enterPasscode:"_sel, code);
    return false;
}

bool SBLockScreenManager::enterPasscodeText(NSObject* passcode)
{
    auto* text = dynamicDowncast<NSString>(passcode);
    return text && enterPasscode(text->utf8());
}

bool SBLockScreenManager::isDevicePasscode(const NSObject* passcode)
{
    auto* text = dynamicDowncast<const NSString>(passcode);
    std::string expected = device::current().passcode;
    return text && !expected.empty() && text->utf8() == expected;
}

bool SBLockScreenManager::unlockWithPasscode(NSObject* passcode)
{
    auto application = SpringBoard::shared();
    if (!application || !isDevicePasscode(passcode))
        return false;
    application->setLocked(false);
    return true;
}
