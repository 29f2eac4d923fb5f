// The platform's Notification Center on its own: the order of the calls on
// presentation, a segment change and dismissal, the mode list, the centre's
// view hierarchy, and URL opening through SpringBoard.

#include "SpringBoardFixture.h"

#include "support/Touches.h"

#include <foundation/NSURL.h>
#include <runtime/Runtime.h>
#include <springboard/SBBulletinFeed.h>
#include <springboard/SBNotificationCenterController.h>
#include <springboard/SpringBoard.h>
#include <substrate/Substrate.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

std::vector<std::string> s_calls;

std::string describeCall(const NSObject* self, SEL cmd)
{
    return std::string(object_getClassName(self)) + " " + sel_getName(cmd);
}

// One logging hook per class and selector, each with its own previous slot.
template <int N, typename... A> struct Logged {
    static inline void (*previous)(id, SEL, A...) = nullptr;
    static void hooked(id self, SEL cmd, A... arguments)
    {
        std::string line = describeCall(self, cmd);
        ((line += " " + std::to_string(arguments)), ...);
        s_calls.push_back(line);
        previous(self, cmd, arguments...);
    }
};

template <int N, typename... A> void logCalls(Class cls, const char* selector)
{
    MSHookMessageEx(cls, sel_registerName(selector), &Logged<N, A...>::hooked, &Logged<N, A...>::previous);
}

void logCentreCalls()
{
    static bool installed = [] {
        Class center = SBNotificationCenterViewController::classObject();
        Class modes = SBModeViewController::classObject();
        Class today = SBTodayViewController::classObject();
        Class notifications = SBNotificationsModeViewController::classObject();
        logCalls<1>(center, "loadView");
        logCalls<2, bool>(center, "viewWillAppear:");
        logCalls<3, bool>(center, "viewDidAppear:");
        logCalls<4, bool>(center, "viewDidDisappear:");
        logCalls<5, int>(modes, "_setSelectedSegmentIndex:");
        logCalls<6, bool>(modes, "viewWillAppear:");
        logCalls<7, bool>(modes, "viewDidAppear:");
        logCalls<8, bool>(modes, "viewWillDisappear:");
        logCalls<9, bool>(modes, "viewDidDisappear:");
        logCalls<10, bool>(today, "viewWillAppear:");
        logCalls<11, bool>(today, "viewDidAppear:");
        logCalls<12, bool>(today, "viewWillDisappear:");
        logCalls<13, bool>(today, "viewDidDisappear:");
        logCalls<14, bool>(notifications, "viewWillAppear:");
        logCalls<15, bool>(notifications, "viewDidAppear:");
        logCalls<16, bool>(notifications, "viewWillDisappear:");
        logCalls<17, bool>(notifications, "viewDidDisappear:");
        logCalls<18, bool>(SBNotificationCenterController::classObject(), "_cleanupAfterTransition:");
        return true;
    }();
    (void)installed;
}

class NotificationCenterControllerTest : public SpringBoardTest {
protected:
    void SetUp() override
    {
        SpringBoardTest::SetUp();
        holdDevice();
        center = msgSend<RefPtr<SBNotificationCenterController>>(
            SBNotificationCenterController::classObject(), "sharedInstance"_sel);
        s_calls.clear();
    }

    void TearDown() override
    {
        center = nullptr;
        SpringBoardTest::TearDown();
    }

    // How the device is held when the home screen makes its centre, which
    // sizes its window then.
    virtual void holdDevice() { }

    void settle() { RunLoop::main().advanceClock(std::chrono::milliseconds(400)); }

    RefPtr<SBModeViewController> modes() const { return center->viewController()->modeController(); }

    // The Notifications mode's table, shown.
    RefPtr<UIView> notificationsTable() const
    {
        auto notifications = modes()->viewControllers()->objectAtIndex(1);
        return msgSend<RefPtr<UIView>>(
            msgSend<RefPtr<NSObject>>(notifications, "bulletinViewController"_sel), "view"_sel);
    }

    static RefPtr<UIView> fourthAncestor(RefPtr<UIView> view)
    {
        for (int i = 0; i < 4; ++i)
            view = view->superview();
        return view;
    }

    RefPtr<SBNotificationCenterController> center;
};

TEST_F(NotificationCenterControllerTest, PresentingChangingSegmentAndDismissingCallInTheOrderOfTheHomeScreen)
{
    logCentreCalls();
    int completions = 0;
    SBNotificationCenterController::Completion done = [&] { ++completions; };
    msgSend(center, "presentAnimated:completion:"_sel, true, done);
    EXPECT_TRUE(msgSend<bool>(center, "isVisible"_sel));
    EXPECT_EQ(s_calls.back(), "SBTodayViewController viewWillAppear: 1") << "not in yet";
    settle();
    EXPECT_EQ(center->viewController()->view()->frame().origin.y, 0);
    EXPECT_TRUE(touches::tapSegment(modes()->segmentedControl().get(), 1));
    msgSend(center, "dismissAnimated:completion:"_sel, true, done);
    EXPECT_TRUE(msgSend<bool>(center, "isVisible"_sel)) << "until the centre is gone";
    settle();
    EXPECT_FALSE(msgSend<bool>(center, "isVisible"_sel));
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(center->viewController()->view()->superview()) << "out of the window";
    EXPECT_EQ(s_calls,
        (std::vector<std::string> {
            "SBNotificationCenterViewController loadView",
            "SBNotificationCenterViewController viewWillAppear: 1",
            "SBModeViewController _setSelectedSegmentIndex: 0",
            "SBModeViewController viewWillAppear: 1",
            "SBTodayViewController viewWillAppear: 1",
            "SBNotificationCenterViewController viewDidAppear: 1",
            "SBModeViewController viewDidAppear: 1",
            "SBTodayViewController viewDidAppear: 1",
            "SBNotificationCenterController _cleanupAfterTransition: 1",
            "SBModeViewController _setSelectedSegmentIndex: 1",
            "SBTodayViewController viewWillDisappear: 0",
            "SBNotificationsModeViewController viewWillAppear: 0",
            "SBTodayViewController viewDidDisappear: 0",
            "SBNotificationsModeViewController viewDidAppear: 0",
            "SBModeViewController viewWillDisappear: 1",
            "SBNotificationsModeViewController viewWillDisappear: 1",
            "SBNotificationCenterViewController viewDidDisappear: 1",
            "SBModeViewController viewDidDisappear: 1",
            "SBNotificationsModeViewController viewDidDisappear: 1",
            "SBNotificationCenterController _cleanupAfterTransition: 0",
        }));
}

TEST_F(NotificationCenterControllerTest, ARequestDuringATransitionOrThatChangesNothingIsIgnored)
{
    int completions = 0;
    SBNotificationCenterController::Completion done = [&] { ++completions; };
    msgSend(center, "dismissAnimated:completion:"_sel, false, done);
    msgSend(center, "presentAnimated:completion:"_sel, true, done);
    msgSend(center, "presentAnimated:completion:"_sel, true, done);
    msgSend(center, "dismissAnimated:completion:"_sel, true, done);
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(msgSend<bool>(center, "isVisible"_sel));
    msgSend(center, "dismissAnimated:completion:"_sel, false, done);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 2) << "unanimated, done in the next turn of the loop";
    EXPECT_FALSE(msgSend<bool>(center, "isVisible"_sel));
}

TEST_F(
    NotificationCenterControllerTest, TheModeListTakesAModeOnceAndEachAppearanceOffersThePlatformsModesAfresh)
{
    msgSend(center, "presentAnimated:completion:"_sel, false, SBNotificationCenterController::Completion());
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(modes()->viewControllers()->count(), 2u);
    EXPECT_EQ(modes()->segmentedControl()->titleForSegmentAtIndex(0)->utf8(), "Today");
    EXPECT_EQ(modes()->segmentedControl()->titleForSegmentAtIndex(1)->utf8(), "Notifications");
    msgSend(modes(), "addViewController:"_sel, mode);
    msgSend(modes(), "addViewController:"_sel, mode);
    EXPECT_EQ(modes()->viewControllers()->count(), 3u) << "a mode already in the list is not added again";
    msgSend(modes(), "setSelectedViewController:animated:"_sel, mode, false);
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(modes(), "selectedViewController"_sel), mode);
    EXPECT_TRUE(mode->isVisible());
    EXPECT_FALSE(msgSend<RefPtr<UIView>>(mode, "view"_sel)->isHidden());

    msgSend(center, "dismissAnimated:completion:"_sel, false, SBNotificationCenterController::Completion());
    RunLoop::main().runUntilIdle();
    msgSend(center, "presentAnimated:completion:"_sel, false, SBNotificationCenterController::Completion());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(modes()->viewControllers()->count(), 2u) << "an added mode shows only when added again";
    EXPECT_EQ(modes()->selectedIndex(), 0) << "its place taken by the first mode";
    EXPECT_FALSE(msgSend<RefPtr<UIView>>(mode, "view"_sel)->superview());
    EXPECT_FALSE(mode->isVisible());
}

TEST_F(
    NotificationCenterControllerTest, AModesTableHasTheCentresContentViewUnderTheStatusBarAsItsFourthAncestor)
{
    msgSend(center, "presentAnimated:completion:"_sel, false, SBNotificationCenterController::Completion());
    RunLoop::main().runUntilIdle();
    auto table = notificationsTable();
    auto ancestor = fourthAncestor(table);
    EXPECT_EQ(ancestor, center->viewController()->contentView());
    EXPECT_EQ(ancestor->frame().origin.y, 20);
    // Below the status bar, the header and the page, then the grabber: 94.5 points of chrome on a phone.
    EXPECT_EQ(table->frame().size.height, 568 - 94.5);
}

struct Held {
    UIInterfaceOrientation orientation;
    CGFloat width, height;
};

class CentreHeldTest : public NotificationCenterControllerTest, public testing::WithParamInterface<Held> {
protected:
    void holdDevice() override
    {
        UIApplication::sharedApplication()->setStatusBarOrientation(GetParam().orientation);
    }
};

// The centre lays out on the screen as the device is held: sideways, the
// phone's 568 points run across and 320 down.
TEST_P(CentreHeldTest, TheCentreLaysOutInTheOrientationTheDeviceIsHeld)
{
    const Held& c = GetParam();
    msgSend(center, "presentAnimated:completion:"_sel, false, SBNotificationCenterController::Completion());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(center->window()->frame(), CGRectMake(0, 0, c.width, c.height));
    EXPECT_EQ(center->viewController()->view()->frame(), CGRectMake(0, 0, c.width, c.height));
    auto table = notificationsTable();
    auto ancestor = fourthAncestor(table);
    EXPECT_EQ(ancestor, center->viewController()->contentView());
    EXPECT_EQ(ancestor->frame(), CGRectMake(0, 20, c.width, c.height - 20));
    EXPECT_EQ(modes()->segmentedControl()->frame().size.width, c.width - 16) << "the mode header spans it";
    // Below the status bar, the header and the page, then the grabber: 94.5 points of chrome on a phone.
    EXPECT_EQ(table->frame().size, CGSizeMake(c.width, c.height - 94.5));
}

std::string heldName(const testing::TestParamInfo<Held>& info)
{
    const char* names[] = {"Unknown", "Portrait", "PortraitUpsideDown", "LandscapeRight", "LandscapeLeft"};
    return names[info.param.orientation];
}

INSTANTIATE_TEST_SUITE_P(Orientations, CentreHeldTest,
    testing::Values(Held {UIInterfaceOrientationPortrait, 320, 568},
        Held {UIInterfaceOrientationPortraitUpsideDown, 320, 568},
        Held {UIInterfaceOrientationLandscapeLeft, 568, 320},
        Held {UIInterfaceOrientationLandscapeRight, 568, 320}),
    heldName);

TEST_F(NotificationCenterControllerTest, OpeningAURLGoesThroughSpringBoardsCoreAndIsRecorded)
{
    auto application = SpringBoard::shared();
    ASSERT_TRUE(application) << "the home screen's application is SpringBoard";
    EXPECT_TRUE(msgSend<bool>(
        application, "openURL:"_sel, NSURL::URLWithString(nullptr, NSString::create("tel://100").get())));
    EXPECT_FALSE(msgSend<bool>(application, "openURL:"_sel, nullptr));
    ASSERT_EQ(application->openedURLs().size(), 1u);
    EXPECT_EQ(application->openedURLs()[0]->absoluteString()->utf8(), "tel://100");
    application->setLocked(true);
    EXPECT_TRUE(msgSend<bool>(application, "isLocked"_sel));
    application->setLocked(false);
}

} // namespace
