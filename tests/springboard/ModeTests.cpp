#include "SpringBoardFixture.h"

#include <substrate/Substrate.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> s_seen;

void (*s_previousDidDisappear)(NSObject*, SEL, bool);
void hookedDidDisappear(NSObject* self, SEL sel, bool animated)
{
    s_seen.push_back(std::string("viewDidDisappear: ") + object_getClassName(self));
    s_previousDidDisappear(self, sel, animated);
}

TEST_F(SpringBoardTest, AModeOwnsItsBulletinControllerAndIsItsDelegate)
{
    ASSERT_TRUE(bulletins);
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(bulletins, "delegate"), mode);
    EXPECT_EQ(msgSend<NSUInteger>(mode, "observerFeed"), 2u);
    EXPECT_EQ(msgSend<RefPtr<NSString>>(mode, "title")->utf8(), "Notifications");
    auto view = msgSend<RefPtr<UIView>>(mode, "view");
    auto screen = msgSend<RefPtr<UIView>>(bulletins, "view");
    EXPECT_EQ(screen->superview(), view);
    EXPECT_EQ(table(), screen) << "the mode's screen is the bulletin controller's table";
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(table(), "dataSource"), bulletins);
    EXPECT_FALSE(msgSend<bool>(bulletins, "hasContent"));
}

TEST_F(SpringBoardTest, AModePassesItsAppearanceOnSoHooksOnTheBulletinControllerSeeIt)
{
    s_seen.clear();
    MSHookMessageEx(SBBulletinViewController::classObject(), sel_registerName("viewDidDisappear:"),
        &hookedDidDisappear, &s_previousDidDisappear);
    msgSend(mode, "beginAppearanceTransition:animated:", true, false);
    msgSend(mode, "endAppearanceTransition");
    EXPECT_TRUE(bulletins->isVisible());
    msgSend(mode, "beginAppearanceTransition:animated:", false, false);
    msgSend(mode, "endAppearanceTransition");
    EXPECT_EQ(s_seen, (std::vector<std::string> {"viewDidDisappear: SBBulletinViewController"}));
}

TEST_F(SpringBoardTest, ASubclassMadeAtRunTimeInitialisesThroughTheInheritedFeed)
{
    static Class subclass = [] {
        Class made = objc_allocateClassPair(
            SBNotificationsModeViewController::classObject(), "SBNotificationsTestModeViewController", 0);
        objc_registerClassPair(made);
        return made;
    }();
    auto allocated = msgSend<RefPtr<NSObject>>(subclass, "alloc");
    auto made = msgSend<RefPtr<NSObject>>(allocated, "initWithObserverFeed:", NSUInteger(2));
    ASSERT_TRUE(made);
    EXPECT_STREQ(object_getClassName(made.get()), "SBNotificationsTestModeViewController");
    auto owned = msgSend<RefPtr<NSObject>>(made, "bulletinViewController");
    EXPECT_STREQ(object_getClassName(msgSend<RefPtr<NSObject>>(owned, "delegate").get()),
        "SBNotificationsTestModeViewController");
}

} // namespace
