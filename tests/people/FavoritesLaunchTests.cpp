/*
 * Taps a person's actions in the favourites row and checks which address the simulated SpringBoard
 * opens, which one is kept pending behind the passcode, and what becomes of the row. The tests
 * expand a person first, since choose() gives false unless that person is the expanded one. They
 * then let 400 milliseconds of simulated time pass with settle() before reading the outcome. The
 * last test taps the platform's own switcher row instead, to show that the plug-in leaves it
 * alone.
 */
#include "FavoritesRowFixture.h"

#include <springboard/SBAppSwitcherController.h>

namespace {

using FavoritesLaunchTest = FavoritesRowTest;

struct LaunchCase {
    const char* action;
    bool locked;
    const char* opened; // "" for nothing
    const char* pending; // "(none)" for nothing
};

class FavoritesLaunchCaseTest : public FavoritesRowTest, public testing::WithParamInterface<LaunchCase> { };

TEST_P(FavoritesLaunchCaseTest, CallsOpenAtOnceAndOtherActionsWaitForThePasscodeWhileLocked)
{
    const LaunchCase& c = GetParam();
    // Locked before the centre is pulled down, so the row is reached over the lock screen.
    if (c.locked)
        springBoard.application->setLocked(true);
    expand(0);
    ASSERT_TRUE(choose(c.action, 0));
    settle();
    // An empty string in the case becomes an empty list, meaning that nothing was opened at all.
    EXPECT_EQ(springBoard.opened(),
        c.opened[0] ? std::vector<std::string> {c.opened} : std::vector<std::string> {});
    EXPECT_EQ(home.pendingLaunch(), c.pending);
    // An unlock is requested exactly when a launch is waiting: once for the locked message, not at
    // all for the rest. Making one side a std::string compares the characters and not two
    // pointers.
    EXPECT_EQ(springBoard.lockScreen()->unlockRequests(), c.pending == std::string("(none)") ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Actions, FavoritesLaunchCaseTest,
    testing::Values(LaunchCase {"call", true, "tel://(415)%20555-2671", "(none)"},
        LaunchCase {"facetime", true, "facetime://(415)%20555-2671", "(none)"},
        LaunchCase {"facetime-audio", true, "facetime-audio://(415)%20555-2671", "(none)"},
        LaunchCase {"message", true, "", "sms:(415)%20555-2671"},
        LaunchCase {"message", false, "sms:(415)%20555-2671", "(none)"},
        LaunchCase {"call", false, "tel://(415)%20555-2671", "(none)"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so the hyphen
        // goes: facetime-audio becomes facetimeaudioLocked. The lock state keeps the two message
        // cases and the two call cases apart.
        std::string name = info.param.action;
        std::erase(name, '-');
        return name + (info.param.locked ? "Locked" : "Unlocked");
    });

TEST_F(FavoritesLaunchTest, AWaitingMessageOpensOnceTheRightPasscodeIsEntered)
{
    springBoard.application->setLocked(true);
    expand(1);
    ASSERT_TRUE(choose("message", 1));
    settle();
    EXPECT_FALSE(centre.controller->isVisible()) << "the centre made way for the passcode";
    EXPECT_TRUE(springBoard.lockScreen()->enterPasscode("1234"));
    // The waiting address is looked for only after the main loop has run what the right passcode
    // queued.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(springBoard.opened(), (std::vector<std::string> {"sms:+1%20212-555-0147"}));
    EXPECT_EQ(home.pendingLaunch(), "(none)");
}

TEST_F(FavoritesLaunchTest, AnActionParksTheRowAndCollapsesThePersonWhenTheRowHasGone)
{
    expand(1);
    // An arbitrary value other than zero, so that the reset by the action shows.
    velmora::people::rememberedPullOffset() = 12;
    ASSERT_TRUE(choose("call", 1));
    EXPECT_EQ(velmora::people::rememberedPullOffset(), 0);
    EXPECT_EQ(row()->frame().origin.y, -162);
    EXPECT_EQ(table->frame().origin.y, 0);
    EXPECT_EQ(row()->expandedPersonIndex(), 1) << "until the row has slid away";
    settle();
    EXPECT_EQ(row()->expandedPersonIndex(), -1);
}

TEST_F(FavoritesLaunchTest, DismissingTheCentreCollapsesAnExpandedPerson)
{
    // No settle() follows the dismissal, so the person must already be collapsed when it returns.
    expand(0);
    centre.dismiss();
    EXPECT_EQ(row()->expandedPersonIndex(), -1);
}

TEST_F(FavoritesLaunchTest, ThePlatformsOwnSwitcherKeepsItsRowAndLaunchesAsThePlatformDoes)
{
    addHistory({{"6465550133"}});
    auto switcher = msgSend<RefPtr<NSObject>>(objc_getClass("SBAppSwitcherController"), "sharedInstance"_sel);
    auto own = msgSend<RefPtr<NSObject>>(switcher, "peopleViewController"_sel);
    EXPECT_NE(own, rowController());
    EXPECT_STREQ(object_getClassName(own.get()), "SBAppSwitcherPeopleViewController");
    auto view = msgSend<RefPtr<SBAppSwitcherPeopleScrollView>>(own, "view"_sel);
    EXPECT_EQ(view->displayedPeople()->count(), 3u) << "Clara from the recents, then the two favourites";

    springBoard.application->setLocked(true);
    // In a window of its own over everything, below the status bar.
    view->setFrame(CGRectMake(0, 100, 320, 162));
    auto window = touches::showOnScreen(view.get(), UIWindowLevelAlert);
    // Index 1 is the first favourite here, because the recent caller takes index 0.
    ASSERT_TRUE(touches::tap(view->viewForPersonAtIndex(1).get()));
    ASSERT_TRUE(touches::tap(view->buttonForAction(NSString::create("message").get()).get()));
    settle();
    EXPECT_EQ(home.pendingLaunch(), "(none)") << "the platform's row knows nothing of waiting launches";
    EXPECT_EQ(view->expandedPersonIndex(), -1);
}

} // namespace
