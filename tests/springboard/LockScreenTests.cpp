// The lock screen: both ways of asking for the passcode, the right and the
// wrong passcode and Cancel on each, the lock state as SBUIController hears
// it, URLs opened while locked, and the display's Darwin notification; what
// the lock screen and the passcode entry show, and their keys and Cancel
// pressed as a user presses them.

#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"
#include "support/SpringBoardApp.h"

#include "support/PasscodeTouches.h"
#include "support/Touches.h"

#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <foundation/RunLoop.h>
#include <notify/CFNotificationCenter.h>
#include <runtime/Runtime.h>
#include <springboard/SBLockScreenManager.h>
#include <springboard/SBUIController.h>
#include <springboard/SBUIPasscodeLockView.h>
#include <springboard/SpringBoard.h>
#include <substrate/Substrate.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Filled by the hooks below in the order things happen, so the tests compare order as well as
// content.
std::vector<std::string> s_events;

void (*s_previousLockStateChanged)(id, SEL, NSNotification*);
// The original runs first, because it is what updates _lastLockState; recorded earlier, the entry
// would hold the state before the change. Unlocking gives "state 0" and locking "state 1".
void recordLockState(id self, SEL cmd, NSNotification* notification)
{
    s_previousLockStateChanged(self, cmd, notification);
    s_events.push_back("state " + std::to_string(msgSend<NSInteger>(self, "_lastLockState"_sel)));
}

void (*s_previousDeactivate)(id, SEL);
// Noted before the original runs, so anything the deactivation sets off is listed after it.
void recordDeactivate(id self, SEL cmd)
{
    s_events.push_back("deactivate");
    s_previousDeactivate(self, cmd);
}

// Who pressed the lock screen's Cancel: the passcode view's button, or nil.
std::vector<std::string> s_lockScreenCancels;

void (*s_previousLockScreenCancel)(id, SEL, NSObject*);
void recordLockScreenCancel(id self, SEL cmd, NSObject* passcodeView)
{
    // The class name tells the senders apart, and the runtime gives "nil" for a null object, so a
    // cancel without a view can be recorded too.
    s_lockScreenCancels.push_back(object_getClassName(passcodeView));
    s_previousLockScreenCancel(self, cmd, passcodeView);
}

void (*s_previousCancelRequest)(id, SEL);
// Marks the cancelling of a request that came from an application, which the cases below expect
// only for that kind.
void recordCancelRequest(id self, SEL cmd)
{
    s_events.push_back("cancel request");
    s_previousCancelRequest(self, cmd);
}

class LockScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        static bool hooked = [] {
            MSHookMessageEx(SBUIController::classObject(), "_deviceLockStateChanged:"_sel,
                reinterpret_cast<IMP>(&recordLockState), reinterpret_cast<IMP*>(&s_previousLockStateChanged));
            MSHookMessageEx(SBPasscodeEntryAlertViewController::classObject(), "deactivate"_sel,
                reinterpret_cast<IMP>(&recordDeactivate), reinterpret_cast<IMP*>(&s_previousDeactivate));
            MSHookMessageEx(SBLockScreenViewController::classObject(),
                "passcodeLockViewCancelButtonPressed:"_sel, reinterpret_cast<IMP>(&recordLockScreenCancel),
                reinterpret_cast<IMP*>(&s_previousLockScreenCancel));
            MSHookMessageEx(SBLockScreenManager::classObject(),
                "cancelApplicationRequestedDeviceLockEntry"_sel, reinterpret_cast<IMP>(&recordCancelRequest),
                reinterpret_cast<IMP*>(&s_previousCancelRequest));
            return true;
        }();
        (void)hooked;
        springBoard.application->setLocked(true);
        s_events.clear();
    }

    SimulatedDevice device {{.description = portraitPhoneOnIOS8(), .passcode = "1234"}};
    SpringBoardApp springBoard;
};

// Application brings up a passcode alert of its own, while the other two show the entry on the
// lock screen itself. The tests rely on that difference to find the right view.
enum class Request { Application, Latch, DeviceUnlock };

// Sends the message that belongs to each kind; none of them unlocks by itself while a passcode is
// set.
void request(Request kind)
{
    auto application = SpringBoard::shared();
    switch (kind) {
    case Request::Application:
        msgSend(SBLockScreenManager::sharedInstance(), "startUIUnlockFromSource:withOptions:"_sel, 0,
            static_cast<NSObject*>(nullptr));
        break;
    case Request::Latch:
        msgSend(application, "_keyboardOrCaseLatchWantsToAttemptUnlock:"_sel, 3);
        break;
    case Request::DeviceUnlock:
        msgSend(application, "requestDeviceUnlock"_sel);
        break;
    }
}

TEST_F(LockScreenTest, EveryRequestAsksForThePasscodeWhichUnlocksOnlyWhenRight)
{
    struct Case {
        Request kind;
        const char* entered; // nullptr: Cancel
        bool unlocked;
        bool stillAsking;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {Request::Application, "1234", true, false, {"state 0", "deactivate"}},
        {Request::Application, "4321", false, true, {}},
        {Request::Application, nullptr, false, false, {"deactivate", "cancel request"}},
        {Request::Latch, "1234", true, false, {"state 0"}},
        {Request::Latch, "12345", false, true, {}},
        {Request::Latch, nullptr, false, false, {}},
        {Request::DeviceUnlock, "1234", true, false, {"state 0"}},
        {Request::DeviceUnlock, "", false, true, {}},
        {Request::DeviceUnlock, nullptr, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + " " + (c.entered ? c.entered : "cancel"));
        springBoard.application->setLocked(true);
        unsigned requests = springBoard.lockScreen()->unlockRequests();
        request(c.kind);
        EXPECT_EQ(springBoard.lockScreen()->unlockRequests(), requests + 1);
        ASSERT_TRUE(springBoard.lockScreen()->isAskingForPasscode());
        EXPECT_EQ(bool(springBoard.lockScreen()->passcodeAlert()), c.kind == Request::Application);
        s_events.clear();
        if (c.entered)
            EXPECT_EQ(springBoard.lockScreen()->enterPasscode(c.entered), c.unlocked);
        else
            EXPECT_TRUE(tapPasscodeCancel());
        EXPECT_EQ(springBoard.application->isLocked(), !c.unlocked);
        EXPECT_EQ(springBoard.lockScreen()->isAskingForPasscode(), c.stillAsking);
        EXPECT_EQ(s_events, c.events);
        tapPasscodeCancel();
    }
}

TEST_F(LockScreenTest, LockingAndUnlockingReachTheUIControllerWithTheirState)
{
    springBoard.application->setLocked(false);
    springBoard.application->setLocked(false);
    springBoard.application->setLocked(true);
    EXPECT_EQ(s_events, (std::vector<std::string> {"state 0", "state 1"})) << "one message per change";
}

TEST_F(LockScreenTest, RequestsWhileUnlockedDoNothingAndADeviceWithoutPasscodeUnlocksAtOnce)
{
    springBoard.application->setLocked(false);
    request(Request::Application);
    EXPECT_FALSE(springBoard.lockScreen()->isAskingForPasscode());
    EXPECT_EQ(springBoard.lockScreen()->unlockRequests(), 0u);
    EXPECT_FALSE(springBoard.lockScreen()->enterPasscode("1234"));
    EXPECT_FALSE(tapPasscodeCancel());

    device.setPasscode("");
    springBoard.application->setLocked(true);
    request(Request::Latch);
    EXPECT_FALSE(springBoard.application->isLocked());
    EXPECT_FALSE(springBoard.lockScreen()->isAskingForPasscode());
}

TEST_F(LockScreenTest, WhileLockedOnlyCallsOpenAndAnyOtherURLAsksForThePasscode)
{
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"tel://100", true},
        {"telprompt://100", true},
        {"facetime://a@b.c", true},
        {"facetime-audio://a@b.c", true},
        {"sms:100", false},
        {"mailto:a@b.c", false},
        {"http://example.com", false},
        {"TEL://100", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        tapPasscodeCancel();
        springBoard.application->clearOpenedURLs();
        EXPECT_EQ(springBoard.open(c.url), c.opens);
        EXPECT_EQ(springBoard.application->openedURLs().size(), c.opens ? 1u : 0u);
        EXPECT_EQ(bool(springBoard.lockScreen()->passcodeAlert()), !c.opens);
    }
    EXPECT_TRUE(tapPasscodeCancel());
    springBoard.application->setLocked(false);
    springBoard.application->clearOpenedURLs();
    EXPECT_TRUE(springBoard.open("http://example.com"));
    EXPECT_FALSE(springBoard.lockScreen()->isAskingForPasscode());
}

struct DisplayRecorder {
    unsigned count {0};
};

// The center hands back the observer pointer given at registration, which is how a plain function
// reaches the recorder.
void countDisplayStatus(CFNotificationCenterRef, void* observer, CFStringRef, const void*, CFDictionaryRef)
{
    ++static_cast<DisplayRecorder*>(observer)->count;
}

TEST_F(LockScreenTest, EachChangeOfTheDisplayPostsItsDarwinNotification)
{
    DisplayRecorder recorder;
    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), &recorder,
        countDisplayStatus, NSString::create("com.apple.iokit.hid.displayStatus").get(), nullptr,
        CFNotificationSuspensionBehaviorDeliverImmediately);
    springBoard.application->setDisplayOn(false);
    springBoard.application->setDisplayOn(false);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return recorder.count == 1; }, std::chrono::seconds(10)));
    EXPECT_FALSE(springBoard.application->isDisplayOn());
    springBoard.application->setDisplayOn(true);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return recorder.count == 2; }, std::chrono::seconds(10)));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder.count, 2u);
    CFNotificationCenterRemoveEveryObserver(CFNotificationCenterGetDarwinNotifyCenter(), &recorder);
}

// The labels a view shows (not hidden, nor inside a hidden view), by text.
void collectShownTexts(UIView* view, std::vector<std::string>& texts)
{
    // Returning here leaves out the whole subtree, so a visible label inside a hidden view isn't
    // reported.
    if (view->isHidden())
        return;
    // Labels without text or with an empty one are left out, as nothing of them can be seen.
    if (auto* label = dynamic_cast<UILabel*>(view); label && label->text() && !label->text()->utf8().empty())
        texts.push_back(label->text()->utf8());
    for (auto& subview : view->subviewList())
        collectShownTexts(subview.get(), texts);
}

std::vector<std::string> shownTexts(UIView* view)
{
    std::vector<std::string> texts;
    collectShownTexts(view, texts);
    return texts;
}

bool shows(UIView* view, const std::string& text)
{
    // Compares whole texts, so "12:5" would not match a label that reads "12:53".
    auto texts = shownTexts(view);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The fixture's clock stands at 2016-11-05 00:53:20 UTC, a Saturday.
TEST_F(LockScreenTest, TheLockScreenShowsTheTimeAndDateLargeAndSlideToUnlockAndItsClockRuns)
{
    auto lockScreen = springBoard.lockScreen()->lockScreenViewController();
    auto view = msgSend<RefPtr<UIView>>(lockScreen, "view"_sel);
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 320, 568));
    EXPECT_TRUE(shows(view.get(), "12:53")) << "the hour and minutes, without AM or PM";
    EXPECT_TRUE(shows(view.get(), "Saturday, November 5"));
    EXPECT_TRUE(shows(view.get(), "slide to unlock"));
    EXPECT_FALSE(shows(view.get(), "Enter Passcode"));

    RunLoop::main().advanceClock(std::chrono::seconds(40));
    EXPECT_TRUE(shows(view.get(), "12:54")) << "the next minute";
    springBoard.application->setLocked(false);
    RunLoop::main().advanceClock(std::chrono::seconds(60));
    EXPECT_TRUE(shows(view.get(), "12:54")) << "unlocked, the clock stops";
    springBoard.application->setLocked(true);
    EXPECT_TRUE(shows(view.get(), "12:55")) << "and shows the time again on locking";
}

// Finds the view the user would be looking at: the alert's for an application's request, the lock
// screen's for the others. Returns null when that one isn't showing.
RefPtr<SBUIPasscodeLockView> shownPasscodeView(Request kind)
{
    auto manager = SBLockScreenManager::sharedInstance();
    if (kind == Request::Application) {
        auto alert = manager->passcodeAlert();
        return alert ? alert->passcodeView() : nullptr;
    }
    auto lockScreen = manager->lockScreenViewController();
    return lockScreen->isPasscodeLockVisible() ? lockScreen->passcodeView() : nullptr;
}

void type(SBUIPasscodeLockView& view, const std::string& digits)
{
    for (char digit : digits)
        EXPECT_TRUE(touches::tap(view.keyForDigit(digit - '0').get())) << digit;
}

TEST_F(LockScreenTest, ThePasscodeEntryShowsItsTitleADotPerDigitTheKeypadAndCancel)
{
    for (const char* passcode : {"1234", "123456"}) {
        SCOPED_TRACE(passcode);
        device.setPasscode(passcode);
        request(Request::Application);
        auto view = shownPasscodeView(Request::Application);
        ASSERT_TRUE(view);
        view->layoutIfNeeded();
        EXPECT_TRUE(shows(view.get(), "Enter Passcode"));
        EXPECT_TRUE(shows(view.get(), "Cancel"));
        EXPECT_EQ(view->passcodeLength(), std::string(passcode).size());
        for (NSInteger digit = 0; digit <= 9; ++digit) {
            auto key = view->keyForDigit(digit);
            ASSERT_TRUE(key);
            EXPECT_EQ(key->currentTitle()->utf8(), std::to_string(digit));
            EXPECT_EQ(key->cornerRadius(), key->frame().size.width / 2) << "a round key";
        }
        EXPECT_FALSE(view->keyForDigit(10));
        type(*view, "12");
        EXPECT_EQ(view->enteredDigits(), 2u);
        EXPECT_EQ(view->passcode()->utf8(), "12");
        tapPasscodeCancel();
    }
}

// The keys and the Cancel button pressed as a user presses them: the entry
// goes to the controller that shows it, a hook sees each step.
TEST_F(LockScreenTest, TypingThePasscodeOnTheKeypadUnlocksOnlyWhenRightAndCancelIsTheButtons)
{
    struct Case {
        Request kind;
        const char* typed; // nullptr: the Cancel button
        bool unlocked;
        std::vector<std::string> events;
        std::vector<std::string> lockScreenCancels;
    };
    const Case cases[] = {
        {Request::Application, "1234", true, {"state 0", "deactivate"}, {}},
        {Request::Application, "4321", false, {}, {}},
        {Request::Application, nullptr, false, {"deactivate", "cancel request"}, {}},
        {Request::Latch, "1234", true, {"state 0"}, {}},
        {Request::Latch, "9999", false, {}, {}},
        {Request::Latch, nullptr, false, {}, {"SBUIPasscodeLockView"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + " " + (c.typed ? c.typed : "cancel"));
        springBoard.application->setLocked(true);
        request(c.kind);
        auto view = shownPasscodeView(c.kind);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->enteredDigits(), 0u) << "each request starts with an empty entry";
        s_events.clear();
        s_lockScreenCancels.clear();
        if (c.typed)
            type(*view, c.typed);
        else
            EXPECT_TRUE(touches::tap(view->cancelButton().get()));
        EXPECT_EQ(springBoard.application->isLocked(), !c.unlocked);
        bool wrong = c.typed && !c.unlocked;
        EXPECT_EQ(springBoard.lockScreen()->isAskingForPasscode(), wrong);
        if (wrong) {
            EXPECT_EQ(view->enteredDigits(), 0u) << "a wrong passcode clears the entry";
        }
        EXPECT_EQ(s_events, c.events);
        EXPECT_EQ(s_lockScreenCancels, c.lockScreenCancels);
        tapPasscodeCancel();
    }
}

TEST_F(LockScreenTest, TheLockScreensPasscodeViewTakesThePlaceOfTheClock)
{
    auto lockScreen = springBoard.lockScreen()->lockScreenViewController();
    auto view = msgSend<RefPtr<UIView>>(lockScreen, "view"_sel);
    request(Request::Latch);
    EXPECT_TRUE(shows(view.get(), "Enter Passcode"));
    EXPECT_FALSE(shows(view.get(), "slide to unlock"));
    EXPECT_FALSE(shows(view.get(), "12:53"));
    EXPECT_TRUE(tapPasscodeCancel());
    EXPECT_FALSE(shows(view.get(), "Enter Passcode"));
    EXPECT_TRUE(shows(view.get(), "slide to unlock"));
}

} // namespace
