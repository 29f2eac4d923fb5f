#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include "support/Touches.h"

#include <springboard/SBNotificationCenterHeaderView.h>
#include <substrate/Substrate.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> s_events;

void (*s_previousButtonAction)(NSObject*, SEL, NSObject*);
void hookedButtonAction(NSObject* self, SEL sel, NSObject* sender)
{
    // Recorded before the original runs, so the press comes ahead of the event it causes.
    s_events.push_back("buttonAction:");
    s_previousButtonAction(self, sel, sender);
}

class HeaderTest : public testing::Test {
protected:
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};

    void SetUp() override
    {
        s_events.clear();
        auto allocated
            = msgSend<RefPtr<NSObject>>(SBNotificationCenterHeaderView::classObject(), "alloc"_sel);
        header = dynamicDowncast<SBNotificationCenterHeaderView>(msgSend<RefPtr<NSObject>>(
            allocated, "initWithReuseIdentifier:"_sel, NSString::create("Header").get()));
        ASSERT_TRUE(header);
        msgSend(header, "setFrame:"_sel, CGRectMake(0, 0, 320, 44));
        msgSend(header, "setHasClearButton:"_sel, true);
        target = make<NSObject>();
        msgSend(header, "setTarget:forClearButtonAction:"_sel, target.get(),
            SBNotificationCenterHeaderView::Block([] { s_events.push_back("clear"); }));
        msgSend(header, "setTarget:forClearButtonVisibleAction:"_sel, target.get(),
            SBNotificationCenterHeaderView::Block([] { s_events.push_back("clear visible"); }));
        window = touches::showOnScreen(header.get());
    }

    void TearDown() override { window = nullptr; }

    RefPtr<UIWindow> window;

    // The button as the system reads it: through the instance variable.
    RefPtr<UIButton> clearButton() const
    {
        Ivar ivar = class_getInstanceVariable(object_getClass(header.get()), "_clearButton");
        // Gives null when the variable is empty, which is how a header without a clear button
        // shows.
        return dynamic_cast<UIButton*>(object_getIvar(header.get(), ivar));
    }
    NSInteger state() const { return msgSend<NSInteger>(header, "_clearButtonState"_sel); }

    RefPtr<SBNotificationCenterHeaderView> header;
    RefPtr<NSObject> target;
};

TEST_F(HeaderTest, TheFirstPressShowsClearAndTheSecondClears)
{
    auto button = clearButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(msgSend<RefPtr<NSString>>(button, "currentTitle"_sel)->utf8(), "\xC3\x97");
    CGFloat restingWidth = button->frame().size.width;

    EXPECT_TRUE(touches::tap(button.get()));
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(msgSend<RefPtr<NSString>>(button, "currentTitle"_sel)->utf8(), "Clear");
    EXPECT_GT(button->frame().size.width, restingWidth);
    EXPECT_EQ(s_events, (std::vector<std::string> {"clear visible"}));

    EXPECT_TRUE(touches::tap(button.get()));
    EXPECT_TRUE(touches::tap(button.get()));
    EXPECT_EQ(s_events, (std::vector<std::string> {"clear visible", "clear", "clear"}));
    EXPECT_EQ(state(), 1) << "the owner decides when the button rests again";

    msgSend(header, "resetAnimated:"_sel, true);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(msgSend<RefPtr<NSString>>(button, "currentTitle"_sel)->utf8(), "\xC3\x97");
    RunLoop::main().advanceClock(RunLoop::Seconds(SBNotificationCenterHeaderView::resetDuration));
    EXPECT_TRUE(touches::tap(button.get()));
    EXPECT_EQ(s_events.back(), "clear visible");
}

TEST_F(HeaderTest, PressesReachTheHeaderAsAMessageSoAHookSeesThem)
{
    MSHookMessageEx(SBNotificationCenterHeaderView::classObject(), sel_registerName("buttonAction:"),
        &hookedButtonAction, &s_previousButtonAction);
    EXPECT_TRUE(touches::tap(clearButton().get()));
    EXPECT_EQ(s_events, (std::vector<std::string> {"buttonAction:", "clear visible"}));
}

TEST_F(HeaderTest, BlocksRunOnlyWhileTheirTargetLivesAndReuseRestsTheButton)
{
    target = nullptr;
    EXPECT_TRUE(touches::tap(clearButton().get()));
    EXPECT_TRUE(touches::tap(clearButton().get()));
    std::erase(s_events, "buttonAction:"); // a hook installed earlier in the process
    EXPECT_TRUE(s_events.empty());
    EXPECT_EQ(state(), 1);
    msgSend(header, "prepareForReuse"_sel);
    EXPECT_EQ(state(), 0);
    msgSend(header, "setHasClearButton:"_sel, false);
    EXPECT_EQ(clearButton(), nullptr);
}

} // namespace
