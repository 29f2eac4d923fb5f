/*
 * Runs the passcode alert from activation to unlock or cancel. activate shows a window holding the
 * passcode view; that view reports a full entry or a cancel back here as its delegate. A full
 * entry goes through _enterPasscode:, which checks it with SBLockScreenManager and, when it is
 * right, unlocks and deactivates. m_active gates that check, so the alert must be activated before
 * a passcode counts.
 */
#include "SBPasscodeEntryAlertViewController.h"

#include <runtime/MainThread.h>

#include <foundation/NSString.h>
#include <system/DeviceDescription.h>

#include <uikit/UIApplication.h>
#include <uikit/UIColor.h>

#include "SBLockScreenManager.h"

VM_DEFINE_CLASS(SBPasscodeEntryAlertViewController)

void SBPasscodeEntryAlertViewController::registerClass(
    rt::ClassBuilder<SBPasscodeEntryAlertViewController>& b)
{
    using C = SBPasscodeEntryAlertViewController;
    b.method<&C::loadView>("loadView");
    b.method<&C::passcodeView>("passcodeView");
    b.method<&C::activate>("activate");
    b.method<&C::deactivate>("deactivate");
    b.method<&C::isActive>("isActive");
    b.method<&C::passcodeLockViewCancelButtonPressed>("passcodeLockViewCancelButtonPressed:");
    b.method<&C::enterPasscode>("_enterPasscode:");
    b.method<&C::passcodeLockViewPasscodeEntered>("passcodeLockViewPasscodeEntered:");
}

void SBPasscodeEntryAlertViewController::loadView()
{
    CGRect screen = UIScreenBoundsForStatusBarOrientation();
    auto view = makeView(screen);
    msgSend(view, "setBackgroundColor:"_sel, UIColor::create(0.05, 0.06, 0.08, 0.9).get());
    view->setOpaque(false);
    // Kept in a member as well as in the view tree, because activate resets it and passcodeView()
    // returns it.
    m_passcodeView = makeView<SBUIPasscodeLockView>(screen);
    m_passcodeView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_passcodeView->setDelegate(this);
    view->addSubview(m_passcodeView.get());
    msgSend(this, "setView:"_sel, view.get());
}

void SBPasscodeEntryAlertViewController::activate()
{
    rt::assertIsMainThread();
    m_active = true;
    // On the first activation there may be no passcode view yet; showWindow then loads one, which
    // starts empty. Later activations reuse the view, so digits left from the last time are
    // cleared here, before the window appears.
    if (m_passcodeView)
        m_passcodeView->resetForFailedPasscode();
    showWindow(true);
}

void SBPasscodeEntryAlertViewController::showWindow(bool shown)
{
    // The window is made on first use and then kept, so hiding and showing again reuses it.
    if (!m_window) {
        m_window = makeView<UIWindow>(UIScreenBoundsForStatusBarOrientation());
        m_window->setWindowLevel(UIWindowLevelAlert);
        m_window->setOpaque(false);
    }
    if (shown) {
        // Loads the view on first use. Adding it again on a later activation only moves it to the
        // front of the same window, and the frame is refreshed to fill it.
        auto view = msgSend<RefPtr<UIView>>(this, "view"_sel);
        msgSend(view, "setFrame:"_sel, m_window->bounds());
        msgSend(m_window, "addSubview:"_sel, view.get());
    }
    msgSend(m_window, "setHidden:"_sel, !shown);
}

void SBPasscodeEntryAlertViewController::deactivate()
{
    rt::assertIsMainThread();
    m_active = false;
    showWindow(false);
}

void SBPasscodeEntryAlertViewController::passcodeLockViewCancelButtonPressed(NSObject*)
{
    rt::assertIsMainThread();
    // The alert is taken down first, so the manager hears of the cancel when the alert is already
    // inactive.
    msgSend(this, "deactivate"_sel);
    msgSend(SBLockScreenManager::sharedInstance(), "cancelApplicationRequestedDeviceLockEntry"_sel);
}

void SBPasscodeEntryAlertViewController::passcodeLockViewPasscodeEntered(NSObject* passcodeView)
{
    rt::assertIsMainThread();
    auto code = msgSend<RefPtr<NSObject>>(passcodeView, "passcode"_sel);
    // Only a refused entry is reset, which frees the keypad for another try. After a right one the
    // digits stay until the next activation clears them.
    if (!msgSend<bool>(this, "_enterPasscode:"_sel, code.get()))
        msgSend(passcodeView, "resetForFailedPasscode"_sel);
}

bool SBPasscodeEntryAlertViewController::enterPasscode(NSObject* passcode)
{
    rt::assertIsMainThread();
    // An inactive alert refuses even the right passcode, so a late or direct call cannot unlock
    // after deactivate.
    if (!m_active || !SBLockScreenManager::isDevicePasscode(passcode))
        return false;
    // The platform leaves this order open; the device description picks one.
    RefPtr<SBPasscodeEntryAlertViewController> keep = this;
    // Unlocking or deactivating may drop the last outside reference to this controller; the local
    // one above keeps it alive until both steps are done.
    if (device::current().passcodeAlertDeactivatesFirst) {
        msgSend(this, "deactivate"_sel);
        SBLockScreenManager::unlockWithPasscode(passcode);
    } else {
        SBLockScreenManager::unlockWithPasscode(passcode);
        msgSend(this, "deactivate"_sel);
    }
    return true;
}

RefPtr<SBUIPasscodeLockView> SBPasscodeEntryAlertViewController::passcodeView()
{
    // The result is dropped on purpose: the message is sent for its effect, which is to run
    // loadView and fill m_passcodeView.
    msgSend<RefPtr<UIView>>(this, "view"_sel);
    return m_passcodeView;
}
