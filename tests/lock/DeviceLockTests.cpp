// Launches that wait for the passcode: the URL kinds, the flag, a diverted
// URL opening once after the right passcode, every way of dropping it, and
// the order in which the unlock is asked for.

#include "LockFixture.h"
#include "support/PasscodeTouches.h"

#include <foundation/NSNotification.h>
#include <notify/notify.h>
#include <runtime/Runtime.h>

namespace {

TEST_F(LockTest, URLKindsAreCaseSensitivePrefixesOfTheScheme)
{
    struct Case {
        const char* url;
        bool message, phone, faceTime, call;
    };
    const Case cases[] = {
        {"sms:100", true, false, false, false},
        {"SMS:100", false, false, false, false},
        {"tel://100", false, true, false, true},
        {"telprompt://100", false, true, false, true},
        {"TEL://100", false, false, false, false},
        {"facetime://a@b.c", false, false, true, true},
        {"facetime-audio://a@b.c", false, false, true, true},
        {"mailto:a@b.c", false, false, false, false},
        {"http://example.com", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto address = springBoard.url(c.url);
        EXPECT_EQ(msgSend<bool>(address, "isMessageAppURL"_sel), c.message);
        EXPECT_EQ(msgSend<bool>(address, "isPhoneAppURL"_sel), c.phone);
        EXPECT_EQ(msgSend<bool>(address, "isFaceTimeAppURL"_sel), c.faceTime);
        EXPECT_EQ(msgSend<bool>(address, "canInitiatePhoneCall"_sel), c.call);
    }
}

TEST_F(LockTest, TheFlagIsNoOnAFreshObjectAndFollowsItsSetter)
{
    auto object = make<NSObject>();
    EXPECT_FALSE(msgSend<bool>(object, "isTriggersDeviceUnlockForApp"_sel));
    msgSend(object, "setTriggersDeviceUnlockForApp:"_sel, true);
    EXPECT_TRUE(msgSend<bool>(object, "isTriggersDeviceUnlockForApp"_sel));
    EXPECT_FALSE(msgSend<bool>(springBoard.application, "isTriggersDeviceUnlockForApp"_sel))
        << "one object's flag";
    msgSend(object, "setTriggersDeviceUnlockForApp:"_sel, false);
    EXPECT_FALSE(msgSend<bool>(object, "isTriggersDeviceUnlockForApp"_sel));
}

// The platform may deactivate its passcode alert before or after the lock
// state changes; the launch must survive both.
class LockOrderTest : public LockTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        device.change([this](device::DeviceDescription& description) {
            description.passcodeAlertDeactivatesFirst = GetParam();
        });
    }
};

INSTANTIATE_TEST_SUITE_P(UnlockOrders, LockOrderTest, testing::Bool(),
    [](const auto& info) { return info.param ? "AlertDeactivatedFirst" : "LockStateFirst"; });

TEST_P(LockOrderTest, ADivertedURLWaitsBehindThePasscodeAndOpensOnceAfterTheRightOne)
{
    springBoard.application->setLocked(true);
    centre.pull();
    ASSERT_TRUE(centre.controller->isVisible());
    msgSend(springBoard.application, "setTriggersDeviceUnlockForApp:"_sel, true);
    EXPECT_FALSE(springBoard.open("sms:100"));
    EXPECT_EQ(home.pendingLaunch(), "sms:100");
    EXPECT_FALSE(msgSend<bool>(springBoard.application, "isTriggersDeviceUnlockForApp"_sel))
        << "the flag is spent";
    EXPECT_FALSE(springBoard.lockScreen()->isAskingForPasscode()) << "not before the centre has gone";
    RunLoop::main().advanceClock(std::chrono::milliseconds(400));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(centre.controller->isVisible());
    ASSERT_TRUE(springBoard.lockScreen()->passcodeAlert()) << "asked through the lock-screen manager";
    EXPECT_EQ(springBoard.lockScreen()->unlockRequests(), 1u);

    EXPECT_FALSE(springBoard.lockScreen()->enterPasscode("0000"));
    EXPECT_EQ(home.pendingLaunch(), "sms:100") << "a wrong passcode keeps it waiting";
    EXPECT_TRUE(springBoard.opened().empty());
    EXPECT_TRUE(springBoard.lockScreen()->enterPasscode("1234"));
    EXPECT_EQ(springBoard.opened(), std::vector<std::string> {"sms:100"});
    EXPECT_EQ(home.pendingLaunch(), "(none)");

    springBoard.application->setLocked(true);
    springBoard.application->setLocked(false);
    EXPECT_EQ(springBoard.opened().size(), 1u) << "opened exactly once";
    EXPECT_TRUE(springBoard.open("http://example.com")) << "the next URL opens normally";
}

// The centre refuses a dismissal while it slides; the passcode is still
// asked for, once the centre is out of sight.
TEST_F(LockTest, ALaunchWhileTheCentreSlidesInOrOutStillAsksForThePasscode)
{
    springBoard.application->setLocked(true);
    for (bool slidingIn : {true, false}) {
        SCOPED_TRACE(slidingIn ? "sliding in" : "sliding out");
        unsigned asked = springBoard.lockScreen()->unlockRequests();
        if (slidingIn) {
            msgSend(centre.controller, "presentAnimated:completion:"_sel, true,
                SBNotificationCenterController::Completion());
        } else {
            centre.pull();
            msgSend(centre.controller, "dismissAnimated:completion:"_sel, true,
                SBNotificationCenterController::Completion());
        }
        RunLoop::main().advanceClock(std::chrono::milliseconds(200));
        ASSERT_TRUE(centre.controller->isVisible());
        msgSend(SBUIController::sharedInstance(), "launchAppWithURLString:"_sel,
            static_cast<NSObject*>(NSString::create("sms:100").get()));
        EXPECT_FALSE(springBoard.lockScreen()->isAskingForPasscode()) << "not while the centre is in sight";
        RunLoop::main().advanceClock(std::chrono::seconds(1));
        RunLoop::main().runUntilIdle();
        EXPECT_FALSE(centre.controller->isVisible());
        EXPECT_TRUE(springBoard.lockScreen()->passcodeAlert()) << "asked for once the centre had gone";
        EXPECT_EQ(springBoard.lockScreen()->unlockRequests(), asked + 1);
        EXPECT_EQ(home.pendingLaunch(), "sms:100");
        EXPECT_TRUE(tapPasscodeCancel());
    }
}

// Whatever SpringBoard was asked to open while armed, the centre goes and the
// passcode is asked for.
TEST_F(LockTest, AnArmedOpeningOfSomethingThatIsNoURLStillAsksForThePasscode)
{
    springBoard.application->setLocked(true);
    centre.pull();
    msgSend(springBoard.application, "setTriggersDeviceUnlockForApp:"_sel, true);
    msgSend(springBoard.application,
        "_openURLCore:display:animating:sender:activationSettings:withResult:"_sel,
        static_cast<NSObject*>(NSString::create("sms:100").get()), static_cast<NSObject*>(nullptr), true,
        static_cast<NSObject*>(nullptr), static_cast<NSObject*>(nullptr), SpringBoard::OpenURLResult());
    EXPECT_FALSE(msgSend<bool>(springBoard.application, "isTriggersDeviceUnlockForApp"_sel));
    RunLoop::main().advanceClock(std::chrono::milliseconds(400));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(centre.controller->isVisible());
    EXPECT_TRUE(springBoard.lockScreen()->passcodeAlert());
    EXPECT_EQ(home.pendingLaunch(), "(none)") << "nothing to open after the passcode";
}

TEST_F(LockTest, UnarmedAURLOpensAsThePlatformDecides)
{
    EXPECT_TRUE(springBoard.open("sms:100"));
    springBoard.application->setLocked(true);
    EXPECT_TRUE(springBoard.open("tel://100")) << "a call from the lock screen goes straight through";
    EXPECT_EQ(springBoard.opened(), (std::vector<std::string> {"sms:100", "tel://100"}));
    EXPECT_EQ(home.pendingLaunch(), "(none)");
}

// Each way the waiting launch ends without it.
enum class Drop {
    LockState1,
    AlertCancel,
    AlertDeactivate,
    ManagerCancel,
    LockScreenCancel,
    DisplayOff,
    DisplayOn
};

TEST_F(LockTest, EveryCancelPathTheDisplayAndAnotherLockStateDropTheLaunch)
{
    const std::pair<Drop, const char*> cases[] = {
        {Drop::LockState1, "lock state 1"},
        {Drop::AlertCancel, "the alert's Cancel"},
        {Drop::AlertDeactivate, "the alert deactivated"},
        {Drop::ManagerCancel, "the manager cancels the request"},
        {Drop::LockScreenCancel, "the lock screen's Cancel"},
        {Drop::DisplayOff, "display off"},
        {Drop::DisplayOn, "display on"},
    };
    for (auto [drop, label] : cases) {
        SCOPED_TRACE(label);
        springBoard.application->setLocked(true);
        springBoard.application->clearOpenedURLs();
        springBoard.setDisplayOn(drop != Drop::DisplayOn);
        if (drop == Drop::LockScreenCancel)
            msgSend(springBoard.application, "requestDeviceUnlock"_sel);
        springBoard.launchAfterUnlock("mailto:a@b.c");
        ASSERT_EQ(home.pendingLaunch(), "mailto:a@b.c");
        switch (drop) {
        case Drop::LockState1:
            SBUIController::announceLockState(true);
            break;
        case Drop::AlertCancel:
            ASSERT_TRUE(springBoard.lockScreen()->passcodeAlert());
            EXPECT_TRUE(touches::tap(
                springBoard.lockScreen()->passcodeAlert()->passcodeView()->cancelButton().get()));
            break;
        case Drop::AlertDeactivate:
            msgSend(springBoard.lockScreen()->passcodeAlert(), "deactivate"_sel);
            break;
        case Drop::ManagerCancel:
            msgSend(springBoard.lockScreen(), "cancelApplicationRequestedDeviceLockEntry"_sel);
            break;
        case Drop::LockScreenCancel:
            // Under the alert that the launch brought up, where no finger reaches it.
            msgSend(springBoard.lockScreen()->lockScreenViewController(),
                "passcodeLockViewCancelButtonPressed:"_sel, static_cast<NSObject*>(nullptr));
            break;
        case Drop::DisplayOff:
            springBoard.setDisplayOn(false);
            break;
        case Drop::DisplayOn:
            springBoard.setDisplayOn(true);
            break;
        }
        // A deactivation drops it once no unlock has followed in its turn.
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(home.pendingLaunch(), "(none)");
        while (tapPasscodeCancel()) { }
        springBoard.application->setLocked(false);
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(springBoard.opened().empty()) << "a later unlock opens nothing";
    }
}

TEST_F(LockTest, ALockStateWithoutItsKeyCountsAsUnlocked)
{
    springBoard.launchAfterUnlock("sms:100");
    msgSend(SBUIController::sharedInstance(), "_deviceLockStateChanged:"_sel,
        static_cast<NSObject*>(
            NSNotification::create(std::string("SBDeviceLockStateChangedNotification")).get()));
    EXPECT_EQ(springBoard.opened(), std::vector<std::string> {"sms:100"});
    EXPECT_EQ(home.pendingLaunch(), "(none)");
}

// Stand-ins that offer some of the three ways to ask for the passcode, and
// say which was used.
std::vector<std::string> s_asked;
// Has the shape of a method implementation, with receiver and selector first, so it can be added
// to a class. The suffix appears only for non-null options, so an expected
// "startUIUnlockFromSource:0" also requires that null options were passed.
void startUnlock(id, SEL, int source, id options)
{
    s_asked.push_back("startUIUnlockFromSource:" + std::to_string(source) + (options ? " options" : ""));
}
void latch(id, SEL, int source)
{
    s_asked.push_back("_keyboardOrCaseLatchWantsToAttemptUnlock:" + std::to_string(source));
}
void requestDeviceUnlock(id, SEL)
{
    s_asked.push_back("requestDeviceUnlock");
}

// Builds a class that responds to just the chosen selectors and returns an instance of it. The
// class is registered under its name on first use and found again later, when the flags are
// ignored, so one name must always go with one set of flags.
RefPtr<NSObject> makeOffering(const char* name, bool start, bool withLatch, bool withRequest)
{
    Class cls = objc_getClass(name);
    if (!cls) {
        cls = objc_allocateClassPair(NSObject::classObject(), name, 0);
        // The type string gives the return type and then the arguments: void, self, selector, int,
        // object. It has to agree with the signature of startUnlock.
        if (start)
            class_addMethod(
                cls, sel_registerName("startUIUnlockFromSource:withOptions:"), &startUnlock, "v@:i@");
        if (withLatch)
            class_addMethod(
                cls, sel_registerName("_keyboardOrCaseLatchWantsToAttemptUnlock:"), &latch, "v@:i");
        if (withRequest)
            class_addMethod(cls, sel_registerName("requestDeviceUnlock"), &requestDeviceUnlock, "v@:");
        // From here on objc_getClass finds the name, which is what keeps a repeated run from
        // allocating the class twice.
        objc_registerClassPair(cls);
    }
    return msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(cls, "alloc"_sel), "init"_sel);
}

// Pins the order of preference. In the second row the application offers all three ways and the
// manager none, and the latch is used, so the start method is looked for on the manager and not on
// the application. The last row shows that a null manager is passed over in the same way.
TEST_F(LockTest, TheUnlockIsAskedForByTheFirstWayOffered)
{
    auto everything = makeOffering("LockTestEverything", true, true, true);
    auto latchAndRequest = makeOffering("LockTestLatchAndRequest", false, true, true);
    auto requestOnly = makeOffering("LockTestRequestOnly", false, false, true);
    auto nothing = makeOffering("LockTestNothing", false, false, false);
    struct Case {
        NSObject* manager;
        NSObject* application;
        const char* asked;
    };
    const Case cases[] = {
        {everything.get(), everything.get(), "startUIUnlockFromSource:0"},
        {nothing.get(), everything.get(), "_keyboardOrCaseLatchWantsToAttemptUnlock:3"},
        {nothing.get(), latchAndRequest.get(), "_keyboardOrCaseLatchWantsToAttemptUnlock:3"},
        {nothing.get(), requestOnly.get(), "requestDeviceUnlock"},
        {nullptr, requestOnly.get(), "requestDeviceUnlock"},
    };
    for (const auto& c : cases) {
        s_asked.clear();
        velmora::lock::requestUnlockInterface(c.manager, c.application);
        // Compares the whole list, so asking in a second way as well would fail too.
        EXPECT_EQ(s_asked, std::vector<std::string> {c.asked});
    }
}

} // namespace
