/*
 * Sends a mode screen Objective-C messages and checks its tie to the bulletin controller inside
 * it. One test hooks the bulletin controller's class, drives the mode through appearing and
 * disappearing, and reads what the hook put in a shared list. Another registers a subclass at run
 * time and initialises it through the inherited initialiser.
 */
#include "SpringBoardFixture.h"

#include <substrate/Substrate.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> s_seen;

// Filled by MSHookMessageEx. The hook calls through it, so the platform's own method still runs
// after the name is noted.
void (*s_previousDidDisappear)(NSObject*, SEL, bool);
void hookedDidDisappear(NSObject* self, SEL sel, bool animated)
{
    s_seen.push_back(std::string("viewDidDisappear: ") + object_getClassName(self));
    s_previousDidDisappear(self, sel, animated);
}

TEST_F(SpringBoardTest, AModeOwnsItsBulletinControllerAndIsItsDelegate)
{
    ASSERT_TRUE(modeScreen.bulletins);
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(modeScreen.bulletins, "delegate"_sel), modeScreen.mode);
    EXPECT_EQ(msgSend<NSUInteger>(modeScreen.mode, "observerFeed"_sel), 2u);
    EXPECT_EQ(msgSend<RefPtr<NSString>>(modeScreen.mode, "title"_sel)->utf8(), "Notifications");
    auto view = msgSend<RefPtr<UIView>>(modeScreen.mode, "view"_sel);
    auto screen = msgSend<RefPtr<UIView>>(modeScreen.bulletins, "view"_sel);
    EXPECT_EQ(screen->superview(), view);
    EXPECT_EQ(modeScreen.table(), screen) << "the mode's screen is the bulletin controller's table";
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(modeScreen.table(), "dataSource"_sel), modeScreen.bulletins);
    EXPECT_FALSE(msgSend<bool>(modeScreen.bulletins, "hasContent"_sel));
}

TEST_F(SpringBoardTest, AModePassesItsAppearanceOnSoHooksOnTheBulletinControllerSeeIt)
{
    s_seen.clear();
    MSHookMessageEx(SBBulletinViewController::classObject(), sel_registerName("viewDidDisappear:"),
        &hookedDidDisappear, &s_previousDidDisappear);
    // The mode has to appear first, or there would be nothing to disappear. The hook covers the
    // disappearance alone, so the two transitions leave one entry.
    msgSend(modeScreen.mode, "beginAppearanceTransition:animated:"_sel, true, false);
    msgSend(modeScreen.mode, "endAppearanceTransition"_sel);
    EXPECT_TRUE(modeScreen.bulletins->isVisible());
    msgSend(modeScreen.mode, "beginAppearanceTransition:animated:"_sel, false, false);
    msgSend(modeScreen.mode, "endAppearanceTransition"_sel);
    EXPECT_EQ(s_seen, (std::vector<std::string> {"viewDidDisappear: SBBulletinViewController"}));
}

TEST_F(SpringBoardTest, ASubclassMadeAtRunTimeInitialisesThroughTheInheritedFeed)
{
    // Static, because the runtime refuses a second class pair under a name already registered.
    static Class subclass = [] {
        Class made = objc_allocateClassPair(
            SBNotificationsModeViewController::classObject(), "SBNotificationsTestModeViewController", 0);
        objc_registerClassPair(made);
        return made;
    }();
    auto allocated = msgSend<RefPtr<NSObject>>(subclass, "alloc"_sel);
    auto made = msgSend<RefPtr<NSObject>>(allocated, "initWithObserverFeed:"_sel, NSUInteger(2));
    ASSERT_TRUE(made);
    EXPECT_STREQ(object_getClassName(made.get()), "SBNotificationsTestModeViewController");
    auto owned = msgSend<RefPtr<NSObject>>(made, "bulletinViewController"_sel);
    // The delegate is the new object itself, so its class reads as the subclass.
    EXPECT_STREQ(object_getClassName(msgSend<RefPtr<NSObject>>(owned, "delegate"_sel).get()),
        "SBNotificationsTestModeViewController");
}

} // namespace
