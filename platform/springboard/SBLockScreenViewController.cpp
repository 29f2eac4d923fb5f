/*
 * Builds the lock screen's view and switches it between the clock and the passcode entry.
 * m_passcodeVisible holds which of the two is wanted, and showPasscodeView applies it to the
 * views; it can be set before the view is loaded, as loadView ends by applying it. An entered code
 * travels from the passcode view to passcodeLockViewPasscodeEntered, then by message to
 * enterPasscode and on to the manager's check. The clock is a chain of single delayed calls, each
 * scheduling the next, and a generation number cuts off old chains.
 */
#include "SBLockScreenViewController.h"

#include <runtime/MainThread.h>
#include <runtime/WeakPtr.h>

#include <foundation/Clock.h>
#include <foundation/NSDate.h>
#include <foundation/NSDateFormatter.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <uikit/UIApplication.h>
#include <uikit/UIColor.h>
#include <uikit/UIFont.h>

#include <cmath>

#include "SBLockScreenManager.h"

VM_DEFINE_CLASS(SBLockScreenViewController)

void SBLockScreenViewController::registerClass(rt::ClassBuilder<SBLockScreenViewController>& b)
{
    using C = SBLockScreenViewController;
    b.method<&C::loadView>("loadView");
    b.method<&C::passcodeView>("passcodeView");
    b.method<&C::isPasscodeLockVisible>("isPasscodeLockVisible");
    b.method<&C::setPasscodeLockVisible>("setPasscodeLockVisible:animated:");
    b.method<&C::passcodeLockViewCancelButtonPressed>("passcodeLockViewCancelButtonPressed:");
    b.method<&C::passcodeLockViewPasscodeEntered>("passcodeLockViewPasscodeEntered:");
    b.method<&C::enterPasscode>("_enterPasscode:");
}

namespace {

RefPtr<UILabel> makeLabel(CGRect frame, RefPtr<UIFont> font, CGFloat alpha = 1)
{
    auto label = makeView<UILabel>(frame);
    msgSend(label, "setFont:"_sel, font.get());
    msgSend(label, "setTextColor:"_sel, UIColor::create(1, 1, 1, alpha).get());
    msgSend(label, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
    msgSend(label, "setTextAlignment:"_sel, NSInteger(NSTextAlignmentCenter));
    label->setOpaque(false);
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    return label;
}

// The lock screen's time carries no AM/PM: the locale's hour and minutes alone.
std::string timePattern()
{
    auto pattern
        = NSDateFormatter::dateFormatFromTemplate(nullptr, NSString::create("jmm").get(), 0, nullptr);
    std::string text = pattern ? pattern->utf8() : "H:mm";
    std::string kept;
    // Drops the marker letter, then the blanks around it: "h:mm a" becomes "h:mm " and then
    // "h:mm", while "a h:mm" becomes " h:mm" and then "h:mm".
    for (char c : text) {
        if (c != 'a')
            kept += c;
    }
    // The spaces the marker leaves: ASCII, no-break and narrow no-break.
    for (const char* space : {" ", "\xC2\xA0", "\xE2\x80\xAF"}) {
        std::string s(space);
        // The size test comes first because the subtraction is unsigned: with kept shorter than
        // the space it would wrap, and compare would throw.
        while (kept.size() >= s.size() && kept.compare(kept.size() - s.size(), s.size(), s) == 0)
            kept.erase(kept.size() - s.size());
        // Ends on an empty string too, since comparing from position 0 is allowed there and finds
        // no match.
        while (kept.compare(0, s.size(), s) == 0)
            kept.erase(0, s.size());
    }
    return kept.empty() ? "H:mm" : kept;
}

std::string formatNow(const std::string& pattern)
{
    auto formatter = NSDateFormatter::create();
    formatter->setDateFormat(NSString::create(pattern).get());
    auto text = formatter->stringFromDate(NSDate::date().get());
    return text ? text->utf8() : "";
}

} // namespace

void SBLockScreenViewController::loadView()
{
    CGRect screen = UIScreenBoundsForStatusBarOrientation();
    auto view = makeView(screen);
    view->setOpaque(false);
    auto flexible = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
    // The wallpaper shows through, dimmed a little under the text.
    m_dimmingView = makeView(screen);
    m_dimmingView->setAutoresizingMask(flexible);
    msgSend(m_dimmingView, "setBackgroundColor:"_sel, UIColor::create(0, 0, 0, 0.2).get());
    m_dimmingView->setOpaque(false);
    view->addSubview(m_dimmingView.get());

    CGFloat width = screen.size.width;
    m_timeLabel = makeLabel(CGRectMake(0, 36, width, 90), UIFont::named("HelveticaNeue-Light", 78));
    m_dateLabel = makeLabel(CGRectMake(0, 126, width, 24), UIFont::named("HelveticaNeue-Light", 18));
    // Held to the bottom edge by the flexible top margin. On a screen 568 high it starts at 482
    // and ends at 512, leaving 56 below it.
    m_slideLabel = makeLabel(
        CGRectMake(0, screen.size.height - 86, width, 30), UIFont::named("HelveticaNeue-Light", 24), 0.85);
    m_slideLabel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    msgSend(m_slideLabel, "setText:"_sel, NSString::create("slide to unlock").get());
    for (auto& label : {m_timeLabel, m_dateLabel, m_slideLabel})
        view->addSubview(label.get());

    m_passcodeView = makeView<SBUIPasscodeLockView>(screen);
    m_passcodeView->setAutoresizingMask(flexible);
    m_passcodeView->setDelegate(this);
    view->addSubview(m_passcodeView.get());
    // Must precede showPasscodeView, which returns early until the view is loaded.
    msgSend(this, "setView:"_sel, view.get());
    // Fills the labels now; otherwise they would stay blank until the next tick.
    updateClock();
    showPasscodeView();
}

void SBLockScreenViewController::setPasscodeLockVisible(bool visible, bool)
{
    rt::assertIsMainThread();
    // Kept even when there is no view yet, so a request made early still shows once loadView runs.
    m_passcodeVisible = visible;
    // Cleared on showing and on hiding alike, so digits from an earlier attempt do not come back.
    if (m_passcodeView)
        m_passcodeView->resetForFailedPasscode();
    showPasscodeView();
}

// The passcode view takes the place of the clock and the slider, over a darker wallpaper.
void SBLockScreenViewController::showPasscodeView()
{
    // The labels and the passcode view exist only after loadView, so they can be used without null
    // tests below this point.
    if (!isViewLoaded())
        return;
    for (auto& label : {m_timeLabel, m_dateLabel, m_slideLabel})
        label->setHidden(m_passcodeVisible);
    m_passcodeView->setHidden(!m_passcodeVisible);
    msgSend(m_dimmingView, "setBackgroundColor:"_sel,
        UIColor::create(0, 0, 0, m_passcodeVisible ? 0.6 : 0.2).get());
}

void SBLockScreenViewController::passcodeLockViewCancelButtonPressed(NSObject*)
{
    rt::assertIsMainThread();
    // Sent as a message, not called directly, so a replacement method for this selector sees the
    // change as well.
    msgSend(this, "setPasscodeLockVisible:animated:"_sel, false, true);
}

void SBLockScreenViewController::passcodeLockViewPasscodeEntered(NSObject* passcodeView)
{
    rt::assertIsMainThread();
    auto code = msgSend<RefPtr<NSObject>>(passcodeView, "passcode"_sel);
    // On success the entry has already been hidden and cleared by enterPasscode, so only a refused
    // code needs the reset.
    if (!msgSend<bool>(this, "_enterPasscode:"_sel, code.get()))
        msgSend(passcodeView, "resetForFailedPasscode"_sel);
}

bool SBLockScreenViewController::enterPasscode(NSObject* passcode)
{
    rt::assertIsMainThread();
    // Visibility must be tested first: unlockWithPasscode unlocks the device as it checks, so the
    // other order would let a hidden entry unlock it.
    if (!m_passcodeVisible || !SBLockScreenManager::unlockWithPasscode(passcode))
        return false;
    msgSend(this, "setPasscodeLockVisible:animated:"_sel, false, true);
    return true;
}

void SBLockScreenViewController::setClockRunning(bool running)
{
    rt::assertIsMainThread();
    // A tick scheduled before belongs to an earlier generation and does nothing.
    ++m_clockGeneration;
    if (!running)
        return;
    // Starting twice still leaves one chain: if the counter goes from 4 to 5, the pending tick
    // that holds 4 returns without scheduling another.
    updateClock();
    scheduleClockTick();
}

void SBLockScreenViewController::updateClock()
{
    // Before the view is loaded there is nothing to fill in. The ticks go on regardless, and
    // loadView updates the labels itself.
    if (!m_timeLabel)
        return;
    msgSend(m_timeLabel, "setText:"_sel, NSString::create(formatNow(timePattern())).get());
    auto datePattern
        = NSDateFormatter::dateFormatFromTemplate(nullptr, NSString::create("EEEEMMMMd").get(), 0, nullptr);
    msgSend(m_dateLabel, "setText:"_sel,
        NSString::create(formatNow(datePattern ? datePattern->utf8() : "EEEE, MMMM d")).get());
}

// At the start of the next minute on the device's clock.
void SBLockScreenViewController::scheduleClockTick()
{
    double now = foundation::now();
    // At 125.5 seconds the remainder is 5.5 and the wait 54.5. Exactly on a minute the remainder
    // is 0 and the wait a full 60, so the delay is never zero and the tick cannot spin.
    double untilNextMinute = 60 - std::fmod(now, 60.0);
    // Held weakly so that a pending tick does not keep the controller alive for up to a minute.
    WeakPtr<SBLockScreenViewController> weakThis = this;
    unsigned generation = m_clockGeneration;
    RunLoop::main().dispatchAfter(foundation::Seconds(untilNextMinute), [weakThis, generation] {
        auto self = weakThis.get();
        if (!self || self->m_clockGeneration != generation)
            return;
        self->updateClock();
        // The wait is worked out afresh from the clock each time, so a late tick does not push the
        // later ones back.
        self->scheduleClockTick();
    });
}

RefPtr<SBUIPasscodeLockView> SBLockScreenViewController::passcodeView()
{
    // Asking for the view makes loadView run if needed; until then m_passcodeView is null.
    msgSend<RefPtr<UIView>>(this, "view"_sel);
    return m_passcodeView;
}
