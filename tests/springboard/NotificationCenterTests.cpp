// The platform's Notification Center on its own: the order of the calls on
// presentation, a segment change and dismissal, the mode list, the centre's
// view hierarchy, and URL opening through SpringBoard.

#include "SpringBoardFixture.h"

#include "support/Touches.h"

#include <foundation/NSURL.h>
#include <runtime/Runtime.h>
#include <springboard/SBBulletinFeed.h>
#include <springboard/SBLockScreenManager.h>
#include <springboard/SBNotificationCenterController.h>
#include <springboard/SpringBoard.h>
#include <substrate/Substrate.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> s_calls;

// Gives, for instance, "SBTodayViewController viewWillAppear:". The class is that of the receiving
// object, which may be a subclass of the one hooked.
std::string describeCall(const NSObject* self, SEL cmd)
{
    return std::string(object_getClassName(self)) + " " + sel_getName(cmd);
}

// One logging hook per class and selector, each with its own previous slot.
template <int N, typename... A> struct Logged {
    // A separate slot exists for each pairing of N and argument types. Two hooks with the same
    // pairing would share it, and the second installation would overwrite the first one's way back
    // to its original method.
    static inline void (*previous)(id, SEL, A...) = nullptr;
    static void hooked(id self, SEL cmd, A... arguments)
    {
        // The line is stored before the original method runs, so a call stands in the log ahead of
        // the calls it sets off. Arguments follow as numbers: a bool true makes "viewWillAppear:
        // 1", an int index 0 makes "_setSelectedSegmentIndex: 0".
        std::string line = describeCall(self, cmd);
        ((line += " " + std::to_string(arguments)), ...);
        s_calls.push_back(line);
        previous(self, cmd, arguments...);
    }
};

// The types in A must be those of the selector's arguments after self and _cmd, since the hook is
// called with the method's own signature. A selector without arguments, such as loadView, takes N
// alone.
template <int N, typename... A> void logCalls(Class cls, const char* selector)
{
    MSHookMessageEx(cls, sel_registerName(selector), &Logged<N, A...>::hooked, &Logged<N, A...>::previous);
}

void logCentreCalls()
{
    // The static initialiser installs the hooks once per process, although more than one test
    // calls this. Installing them again would put a hook's own address in its previous slot, and
    // the next call would recurse without end. They stay installed for later tests, which is
    // harmless to those that do not read s_calls.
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

// Gives a test a simulated portrait phone, a spare mode to add to the list, and the shared centre,
// fetched afresh in SetUp. The device is declared first, so it is there before the other members
// are made and outlives them.
class NotificationCenterControllerTest : public testing::Test {
protected:
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};
    ModeScreen modeScreen;

    void SetUp() override
    {
        // Called from SetUp and not from a constructor, because a virtual call in a base
        // constructor would not reach the override in CentreHeldTest.
        holdDevice();
        center = msgSend<RefPtr<SBNotificationCenterController>>(
            SBNotificationCenterController::classObject(), "sharedInstance"_sel);
        s_calls.clear();
    }

    // Lets go of the centre before the members, the simulated device among them, are destroyed.
    void TearDown() override { center = nullptr; }

    // How the device is held when the home screen makes its centre, which
    // sizes its window then.
    virtual void holdDevice() { }

    // Moves the run loop's clock on by 400 milliseconds, which carries an animated presentation or
    // dismissal through to its completion without a real wait.
    void settle() { RunLoop::main().advanceClock(std::chrono::milliseconds(400)); }

    RefPtr<SBModeViewController> modes() const { return center->viewController()->modeController(); }

    // The Notifications mode's table, shown.
    RefPtr<UIView> notificationsTable() const
    {
        // Index 1 is Notifications and index 0 is Today. The list must already hold the platform's
        // modes, so a test presents the centre before calling this.
        auto notifications = modes()->viewControllers()->objectAtIndex(1);
        return msgSend<RefPtr<UIView>>(
            msgSend<RefPtr<NSObject>>(notifications, "bulletinViewController"_sel), "view"_sel);
    }

    // The view needs at least three ancestors, because each step sends superview to the result of
    // the one before. The result is null when the third has no superview.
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
    // Counts through a reference to a local, so both transitions have to finish before the test
    // returns. The two settle calls see to that.
    SBNotificationCenterController::Completion done = [&] { ++completions; };
    msgSend(center, "presentAnimated:completion:"_sel, true, done);
    EXPECT_TRUE(msgSend<bool>(center, "isVisible"_sel));
    // An animated presentation sends loadView and the viewWillAppear: calls before it returns. The
    // viewDidAppear: calls wait for the clock, so the log ends at the innermost controller's
    // viewWillAppear:.
    EXPECT_EQ(s_calls.back(), "SBTodayViewController viewWillAppear: 1") << "not in yet";
    settle();
    EXPECT_EQ(center->viewController()->view()->frame().origin.y, 0);
    // Changes the mode with a touch on the control instead of a message. The appearance calls this
    // causes are unanimated, which is why they end in 0 in the log below.
    EXPECT_TRUE(touches::tapSegment(modes()->segmentedControl().get(), 1));
    msgSend(center, "dismissAnimated:completion:"_sel, true, done);
    EXPECT_TRUE(msgSend<bool>(center, "isVisible"_sel)) << "until the centre is gone";
    settle();
    EXPECT_FALSE(msgSend<bool>(center, "isVisible"_sel));
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(center->viewController()->view()->superview()) << "out of the window";
    // Compares the whole log, so an extra, missing or swapped call fails. Containers come before
    // the modes they hold. The trailing number is the animated flag for appearance calls, the
    // segment for _setSelectedSegmentIndex:, and for _cleanupAfterTransition: 1 after presenting
    // and 0 after dismissing. The centre's own viewWillDisappear: has no line because
    // logCentreCalls does not hook it.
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
    // Of these four requests one takes effect. The centre is away, so the first dismissal changes
    // nothing; the first presentation starts; the next two arrive while it is under way. An
    // ignored request does not call its completion, which leaves the count at 1.
    msgSend(center, "dismissAnimated:completion:"_sel, false, done);
    msgSend(center, "presentAnimated:completion:"_sel, true, done);
    msgSend(center, "presentAnimated:completion:"_sel, true, done);
    msgSend(center, "dismissAnimated:completion:"_sel, true, done);
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(msgSend<bool>(center, "isVisible"_sel));
    // The same request is accepted now that the centre is in and at rest.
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
    // Two platform modes and this one make three. The second message finds the mode already there
    // and leaves the count alone.
    msgSend(modes(), "addViewController:"_sel, modeScreen.mode);
    msgSend(modes(), "addViewController:"_sel, modeScreen.mode);
    EXPECT_EQ(modes()->viewControllers()->count(), 3u) << "a mode already in the list is not added again";
    // Selects the added mode, at index 2, so that the next presentation has to deal with a
    // selection whose mode is no longer listed.
    msgSend(modes(), "setSelectedViewController:animated:"_sel, modeScreen.mode, false);
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(modes(), "selectedViewController"_sel), modeScreen.mode);
    EXPECT_TRUE(modeScreen.mode->isVisible());
    EXPECT_FALSE(msgSend<RefPtr<UIView>>(modeScreen.mode, "view"_sel)->isHidden());

    msgSend(center, "dismissAnimated:completion:"_sel, false, SBNotificationCenterController::Completion());
    RunLoop::main().runUntilIdle();
    // The list is checked after presenting again, since it is the new appearance that is expected
    // to put it back to the platform's two modes. The index falls back from 2 to 0, and the
    // dropped mode's view has left the hierarchy.
    msgSend(center, "presentAnimated:completion:"_sel, false, SBNotificationCenterController::Completion());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(modes()->viewControllers()->count(), 2u) << "an added mode shows only when added again";
    EXPECT_EQ(modes()->selectedIndex(), 0) << "its place taken by the first mode";
    EXPECT_FALSE(msgSend<RefPtr<UIView>>(modeScreen.mode, "view"_sel)->superview());
    EXPECT_FALSE(modeScreen.mode->isVisible());
}

TEST_F(
    NotificationCenterControllerTest, AModesTableHasTheCentresContentViewUnderTheStatusBarAsItsFourthAncestor)
{
    msgSend(center, "presentAnimated:completion:"_sel, false, SBNotificationCenterController::Completion());
    RunLoop::main().runUntilIdle();
    auto table = notificationsTable();
    // The number of views between the table and the content view is fixed here, so a container
    // added or removed between them fails the test.
    auto ancestor = fourthAncestor(table);
    EXPECT_EQ(ancestor, center->viewController()->contentView());
    EXPECT_EQ(ancestor->frame().origin.y, 20);
    // Below the status bar, the header and the page, then the grabber: 94.5 points of chrome on a phone.
    EXPECT_EQ(table->frame().size.height, 568 - 94.5);
}

// How the device is held, with the size the screen should then have. The tests derive the other
// expected frames from these two lengths.
struct Held {
    UIInterfaceOrientation orientation;
    CGFloat width, height;
};

// Runs the centre's layout test once per orientation. The override works because the base SetUp
// calls holdDevice before it asks for the shared centre.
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
    // The 20 points of status bar come off the height in both directions: upright the content is
    // 320 by 548, sideways 568 by 300. The table loses 94.5, leaving 473.5 upright and 225.5
    // sideways.
    EXPECT_EQ(ancestor->frame(), CGRectMake(0, 20, c.width, c.height - 20));
    EXPECT_EQ(modes()->segmentedControl()->frame().size.width, c.width - 16) << "the mode header spans it";
    // Below the status bar, the header and the page, then the grabber: 94.5 points of chrome on a phone.
    EXPECT_EQ(table->frame().size, CGSizeMake(c.width, c.height - 94.5));
}

// Gives each case a readable suffix. The orientation's value is the index, so the names must stay
// in the order of the enum: portrait 1, upside down 2, landscape right 3, landscape left 4.
// GoogleTest wants these names unique and without spaces or punctuation.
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
    // A null URL is refused and leaves no record, so the list checked next holds the telephone URL
    // alone.
    EXPECT_FALSE(msgSend<bool>(application, "openURL:"_sel, nullptr));
    ASSERT_EQ(application->openedURLs().size(), 1u);
    EXPECT_EQ(application->openedURLs()[0]->absoluteString()->utf8(), "tel://100");
    application->setLocked(true);
    EXPECT_TRUE(msgSend<bool>(application, "isLocked"_sel));
    // Unlocks again, so that the application is not left locked at the end of the test.
    application->setLocked(false);
}

// A finger pulls the centre down from the top edge: its bottom follows the
// finger, and on release it opens when more than half of it shows or when
// flicked down, and goes back up otherwise, undoing its appearance calls.
TEST_F(NotificationCenterControllerTest, AFingerFromTheTopEdgeOpensTheCentrePastHalfwayOrWhenFlicked)
{
    struct Case {
        const char* name;
        CGFloat to; // where the finger lifts, on the 568-point screen
        int steps; // a sixtieth of a second each
        bool rests; // before lifting
        bool opens;
        // Pulled this far first, then held a moment, before the move to `to`.
        std::optional<CGFloat> through;
    };
    // Half of the 568 points is 284. Lifting at 350 after a rest is past it and opens; 200 is
    // short of it and closes. In the flicks speed decides against position: 120 is well short but
    // reached in four sixtieths of a second going down, so it opens. The last is pulled to 400,
    // past halfway, then thrown back up to 150, and closes.
    const Case cases[] = {
        {"slowly past halfway", 350, 30, true, true, {}},
        {"slowly short of halfway", 200, 30, true, false, {}},
        {"a quick flick, short", 120, 4, false, true, {}},
        {"a quick flick back up", 150, 4, false, false, 400},
    };
    logCentreCalls();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the last line and the search further down concern this
        // pull alone.
        s_calls.clear();
        UIDigitizer::fingerDown({160, 5});
        EXPECT_TRUE(center->isVisible()) << "the centre comes at once";
        EXPECT_EQ(s_calls.back(), "SBTodayViewController viewWillAppear: 1");
        // Where the finger is now. moveTo takes the start as well as the end, so this is set to
        // the end of the first leg when there is one.
        CGPoint from {160, 5};
        if (c.through) {
            touches::moveTo(from, {160, *c.through}, 20);
            // The hold parts the slow pull down from the quick move up, so the release is judged
            // on the second leg.
            touches::wait(0.2);
            from.y = *c.through;
        }
        touches::moveTo(from, {160, c.to}, c.steps);
        // The view is as tall as the screen, so its top is the finger's place less 568: with the
        // finger at 350 it lies at -218.
        EXPECT_EQ(center->viewController()->view()->frame().origin.y, c.to - 568)
            << "its bottom under the finger";
        // A finger that has been still when it lifts is no flick, which leaves the position to
        // decide.
        if (c.rests)
            touches::wait(0.2);
        UIDigitizer::fingerUp();
        touches::wait(SBNotificationCenterController::transitionDuration);
        EXPECT_EQ(center->isVisible(), c.opens);
        // Open, the centre fills the screen from 0. Closed, it lies a full screen height above it,
        // at -568.
        EXPECT_EQ(center->viewController()->view()->frame().origin.y, c.opens ? 0 : -568);
        EXPECT_EQ(s_calls.back(),
            c.opens ? "SBNotificationCenterController _cleanupAfterTransition: 1"
                    : "SBNotificationCenterController _cleanupAfterTransition: 0");
        if (!c.opens) {
            // A pull that fails has already sent viewWillAppear:, so the mode must also be told
            // that it disappeared. The call is searched for because the clean-up comes after it in
            // the log.
            EXPECT_NE(std::find(s_calls.begin(), s_calls.end(), "SBTodayViewController viewDidDisappear: 1"),
                s_calls.end())
                << "the appearance it began is undone";
        }
        // Puts an opened centre away, so that the next case also starts with a finger at the top
        // edge and no centre in sight.
        if (c.opens)
            msgSend(center, "dismissAnimated:completion:"_sel, false,
                SBNotificationCenterController::Completion());
        touches::wait(SBNotificationCenterController::transitionDuration);
    }
}

// The centre's grabber at its bottom pushes it back up; a finger elsewhere on
// the open centre, or one that comes down below the top edge while it is
// away, moves nothing.
TEST_F(NotificationCenterControllerTest, TheGrabberPushesTheCentreBackUp)
{
    // Moves 300 points down, far enough to open the centre had it begun at the top edge. The start
    // at 100 is what rules it out.
    UIDigitizer::fingerDown({160, 100});
    UIDigitizer::fingerMove({160, 400});
    UIDigitizer::fingerUp();
    EXPECT_FALSE(center->isVisible()) << "not from the top edge";
    touches::swipe({160, 0}, {160, 400});
    touches::wait(SBNotificationCenterController::transitionDuration);
    ASSERT_TRUE(center->isVisible());
    // A long upward swipe in the middle of the open centre. The one after it starts at 560, eight
    // points from the bottom of the screen, where the grabber is.
    touches::swipe({160, 300}, {160, 50});
    touches::wait(SBNotificationCenterController::transitionDuration);
    EXPECT_TRUE(center->isVisible()) << "the modes' page is no grabber";
    touches::swipe({160, 560}, {160, 200});
    touches::wait(SBNotificationCenterController::transitionDuration);
    EXPECT_FALSE(center->isVisible());
    EXPECT_TRUE(center->window()->isHidden()) << "its window with it";
}

// What a finger meets on the home screen, front-most first: the passcode
// entry over the centre, the centre over the lock screen, a card over the
// centre.
TEST_F(NotificationCenterControllerTest, TheWindowsLieInTheirLevelsOrder)
{
    auto application = SpringBoard::shared();
    application->setLocked(true);
    // Hit testing asks which window and view a touch would reach, without sending one. The same
    // point is asked about after each layer is added, so the changing answer gives the order.
    auto lockWindow = UIDigitizer::hitTest({160, 300}).window;
    ASSERT_TRUE(lockWindow);
    EXPECT_EQ(lockWindow, SBLockScreenManager::sharedInstance()->lockScreenWindow());
    msgSend(center, "presentAnimated:completion:"_sel, false, SBNotificationCenterController::Completion());
    touches::wait(0);
    EXPECT_EQ(UIDigitizer::hitTest({160, 300}).window, center->window()) << "the centre over the lock screen";
    // Presented from the mode controller inside the centre, so it shows that a card lies over the
    // centre that presents it.
    auto card = make<UIViewController>();
    msgSend(modes(), "presentViewController:animated:completion:"_sel, card.get(), false,
        UIViewController::Completion());
    touches::wait(0);
    EXPECT_EQ(UIDigitizer::hitTest({160, 300}).view, msgSend<RefPtr<UIView>>(card, "view"_sel))
        << "the card presented over the centre";
    // The passcode is set before the unlock request, which then brings up the passcode alert that
    // the next lines look for.
    device.setPasscode("1234");
    msgSend(SBLockScreenManager::sharedInstance(), "startUIUnlockFromSource:withOptions:"_sel, 0,
        static_cast<NSObject*>(nullptr));
    auto alert = SBLockScreenManager::sharedInstance()->passcodeAlert();
    ASSERT_TRUE(alert);
    auto hit = UIDigitizer::hitTest({160, 300});
    // The touch may land on something inside the alert, so the test asks for a descendant of its
    // view. The view itself would count too.
    EXPECT_TRUE(hit.view->isDescendantOfView(msgSend<RefPtr<UIView>>(alert, "view"_sel).get()))
        << "the passcode entry over all";
    // Takes the layers off from the front: the alert, then the card, then the lock.
    msgSend(alert, "deactivate"_sel);
    msgSend(modes(), "dismissViewControllerAnimated:completion:"_sel, false, UIViewController::Completion());
    touches::wait(0);
    application->setLocked(false);
}

} // namespace
