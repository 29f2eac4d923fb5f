#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include "support/Touches.h"

#include <foundation/NSDictionary.h>
#include <foundation/NSURL.h>
#include <uikit/UIActionSheet.h>
#include <uikit/UIButton.h>
#include <uikit/UISegmentedControl.h>

#include <string>
#include <vector>

namespace {

// Shared by every listener in the process, so a test that checks several steps clears it in
// between.
std::vector<std::string> s_heard;

// Target and sheet delegate, registered with the runtime as a plug-in's are.
class Listener : public NSObject {
    VM_DECLARE_CLASS(Listener, NSObject)
public:
    void segmentAction(NSObject* sender)
    {
        s_heard.push_back(
            "segment " + std::to_string(msgSend<NSInteger>(sender, "selectedSegmentIndex"_sel)));
    }
    void tapped() { s_heard.push_back("tapped"); }
    void touchedDown(NSObject*) { s_heard.push_back("down"); }
    void touchedUpOutside() { s_heard.push_back("up outside"); }
    void dragged(NSObject* control)
    {
        s_heard.push_back(
            std::string("drag ") + (msgSend<bool>(control, "isHighlighted"_sel) ? "lit" : "dark"));
    }
    void cancelled() { s_heard.push_back("cancelled"); }
    void clicked(NSObject* sheet, NSInteger index)
    {
        s_heard.push_back("clicked " + std::to_string(index) + " visible "
            + (msgSend<bool>(sheet, "isVisible"_sel) ? "YES" : "NO"));
    }
    void didDismiss(NSObject*, NSInteger index) { s_heard.push_back("dismissed " + std::to_string(index)); }

protected:
    Listener() = default;
};

VM_DEFINE_CLASS(Listener)

void Listener::registerClass(rt::ClassBuilder<Listener>& b)
{
    b.method<&Listener::segmentAction>("segmentAction:");
    b.method<&Listener::tapped>("tapped");
    b.method<&Listener::touchedDown>("touchedDown:");
    b.method<&Listener::touchedUpOutside>("touchedUpOutside");
    b.method<&Listener::dragged>("dragged:");
    b.method<&Listener::cancelled>("cancelled");
    b.method<&Listener::clicked>("actionSheet:clickedButtonAtIndex:");
    b.method<&Listener::didDismiss>("actionSheet:didDismissWithButtonIndex:");
}

class ControlTest : public testing::Test {
protected:
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};

    void SetUp() override
    {
        s_heard.clear();
        listener = make<Listener>();
    }
    RefPtr<Listener> listener;
};

RefPtr<NSString> string(const char* text)
{
    return NSString::create(text);
}

TEST_F(ControlTest, AButtonSendsItsActionsOnATapUnlessDisabledOrHidden)
{
    auto button = msgSend<RefPtr<UIButton>>(
        UIButton::classObject(), "buttonWithType:"_sel, NSInteger(UIButtonTypeCustom));
    ASSERT_TRUE(button);
    msgSend(button, "setFrame:"_sel, CGRectMake(10, 11, 65, 22));
    msgSend(button, "setTitle:forState:"_sel, string("Cancel").get(), NSUInteger(UIControlStateNormal));
    msgSend(button, "setTitleColor:forState:"_sel, UIColor::blackColor(nullptr).get(),
        NSUInteger(UIControlStateNormal));
    msgSend(button, "addTarget:action:forControlEvents:"_sel, listener.get(), sel_registerName("tapped"),
        NSUInteger(UIControlEventTouchUpInside));
    msgSend(button, "addTarget:action:forControlEvents:"_sel, listener.get(),
        sel_registerName("touchedDown:"), NSUInteger(UIControlEventTouchDown));
    auto layer = msgSend<RefPtr<CALayer>>(button, "layer"_sel);
    msgSend(layer, "setCornerRadius:"_sel, 10.0);
    msgSend(layer, "setMasksToBounds:"_sel, true);
    EXPECT_TRUE(msgSend<bool>(button, "clipsToBounds"_sel));
    EXPECT_EQ(msgSend<CGFloat>(layer, "cornerRadius"_sel), 10);
    EXPECT_EQ(msgSend<RefPtr<NSString>>(button, "currentTitle"_sel)->utf8(), "Cancel");
    auto label = msgSend<RefPtr<UILabel>>(button, "titleLabel"_sel);
    EXPECT_EQ(msgSend<RefPtr<NSString>>(label, "text"_sel)->utf8(), "Cancel");
    EXPECT_EQ(label->textColor()->components().red, 0);

    auto window = touches::showOnScreen(button.get());
    EXPECT_TRUE(touches::tap(button.get()));
    EXPECT_EQ(s_heard, (std::vector<std::string> {"down", "tapped"}));

    s_heard.clear();
    msgSend(button, "setHidden:"_sel, true);
    EXPECT_FALSE(touches::tap(button.get()));
    msgSend(button, "setHidden:"_sel, false);
    msgSend(button, "setEnabled:"_sel, false);
    EXPECT_FALSE(touches::tap(button.get())) << "the touch goes to what lies under it";
    EXPECT_TRUE(s_heard.empty());

    msgSend(button, "setEnabled:"_sel, true);
    msgSend(button, "removeTarget:action:forControlEvents:"_sel, listener.get(), nullptr,
        NSUInteger(UIControlEventAllEvents));
    EXPECT_TRUE(touches::tap(button.get()));
    EXPECT_TRUE(s_heard.empty());
}

// Up to 70 points beyond its bounds a finger still counts as inside: lifted
// there it presses the control, lifted further away it does not.
TEST_F(ControlTest, AControlDecidesTouchUpInsideOrOutsideWithItsTrackingMargin)
{
    auto button = UIButton::buttonWithType(nullptr, UIButtonTypeCustom);
    button->setFrame(CGRectMake(100, 200, 80, 40));
    button->addTargetActionForControlEvents(listener.get(), "tapped"_sel, UIControlEventTouchUpInside);
    button->addTargetActionForControlEvents(
        listener.get(), "touchedUpOutside"_sel, UIControlEventTouchUpOutside);
    button->addTargetActionForControlEvents(
        listener.get(), "dragged:"_sel, UIControlEventTouchDragInside | UIControlEventTouchDragOutside);
    button->addTargetActionForControlEvents(listener.get(), "cancelled"_sel, UIControlEventTouchCancel);
    auto window = touches::showOnScreen(button.get());
    struct Case {
        CGPoint liftedAt;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {{140, 220}, {"drag lit", "tapped"}}, {{140, 300}, {"drag lit", "tapped"}}, // 60 points below
        {{140, 320}, {"drag dark", "up outside"}}, // 80 points below
        {{260, 220}, {"drag dark", "up outside"}}, // 80 points to the right
    };
    for (auto& each : cases) {
        s_heard.clear();
        UIDigitizer::fingerDown({140, 220});
        EXPECT_TRUE(button->isHighlighted());
        UIDigitizer::fingerMove(each.liftedAt);
        UIDigitizer::fingerUp();
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_EQ(s_heard, each.heard) << each.liftedAt.x << "," << each.liftedAt.y;
    }

    s_heard.clear();
    UIDigitizer::fingerDown({140, 220});
    UIDigitizer::cancelFinger();
    EXPECT_EQ(s_heard, std::vector<std::string> {"cancelled"});
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlTest, ASegmentedControlReportsTheUsersChoiceAndStartsWithTheAppearance)
{
    auto proxy
        = msgSend<RefPtr<UISegmentedControlAppearance>>(UISegmentedControl::classObject(), "appearance"_sel);
    auto white = NSDictionary::create({{string("NSColor"), UIColor::whiteColor(nullptr)}});
    msgSend(proxy, "setTitleTextAttributes:forState:"_sel, white.get(), NSUInteger(UIControlStateNormal));

    auto items = NSArray::create({string("All"), string("Missed")});
    auto control = dynamicDowncast<UISegmentedControl>(
        msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(UISegmentedControl::classObject(), "alloc"_sel),
            "initWithItems:"_sel, items.get()));
    ASSERT_TRUE(control);
    EXPECT_EQ(msgSend<NSUInteger>(control, "numberOfSegments"_sel), 2u);
    EXPECT_EQ(
        msgSend<RefPtr<NSString>>(control, "titleForSegmentAtIndex:"_sel, NSUInteger(1))->utf8(), "Missed");
    EXPECT_EQ(msgSend<NSInteger>(control, "selectedSegmentIndex"_sel), UISegmentedControlNoSegment);
    auto normal = msgSend<RefPtr<NSDictionary>>(
        control, "titleTextAttributesForState:"_sel, NSUInteger(UIControlStateNormal));
    ASSERT_TRUE(normal);
    EXPECT_TRUE(normal->isEqual(white.get()));
    msgSend(proxy, "setTitleTextAttributes:forState:"_sel, nullptr, NSUInteger(UIControlStateNormal));
    EXPECT_TRUE(msgSend<RefPtr<NSDictionary>>(
        control, "titleTextAttributesForState:"_sel, NSUInteger(UIControlStateNormal)))
        << "a control keeps what it started with";

    msgSend(control, "addTarget:action:forControlEvents:"_sel, listener.get(),
        sel_registerName("segmentAction:"), NSUInteger(UIControlEventValueChanged));
    msgSend(control, "setSelectedSegmentIndex:"_sel, NSInteger(0));
    EXPECT_TRUE(s_heard.empty()) << "a selection in code sends nothing";
    control->setFrame(CGRectMake(20, 100, 200, 30));
    auto window = touches::showOnScreen(control.get());
    touches::tapAt({170, 115});
    touches::tapAt({170, 115});
    touches::tapAt({300, 115}) /* beyond the margin */;
    EXPECT_EQ(s_heard, (std::vector<std::string> {"segment 1"}))
        << "a tap on the selected segment sends nothing";
    // A finger that slides onto the other segment before it lifts chooses that one.
    UIDigitizer::fingerDown({170, 115});
    UIDigitizer::fingerMove({60, 120});
    UIDigitizer::fingerUp();
    EXPECT_EQ(s_heard, (std::vector<std::string> {"segment 1", "segment 0"}));
}

TEST_F(ControlTest, ActionSheetButtonsAreNumberedAsOnThePlatformAndTheAnswerGoesToTheDelegate)
{
    struct Case {
        const char* cancel;
        const char* destructive;
        const char* other;
        NSInteger count, destructiveIndex, firstOther, cancelIndex;
    };
    const Case cases[] = {
        {"Cancel", "Clear All", nullptr, 2, 0, -1, 1},
        {"Cancel", "Delete", "Share", 3, 0, 1, 2},
        {"Cancel", nullptr, "Share", 2, -1, 0, 1},
        {nullptr, "Delete", nullptr, 1, 0, -1, -1},
    };
    auto view = makeView(CGRectMake(0, 0, 320, 568));
    for (auto& c : cases) {
        auto sheet = dynamicDowncast<UIActionSheet>(
            msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(UIActionSheet::classObject(), "alloc"_sel),
                "initWithTitle:delegate:cancelButtonTitle:destructiveButtonTitle:otherButtonTitles:"_sel,
                nullptr, listener.get(), c.cancel ? string(c.cancel).get() : nullptr,
                c.destructive ? string(c.destructive).get() : nullptr,
                c.other ? string(c.other).get() : nullptr));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(msgSend<NSInteger>(sheet, "numberOfButtons"_sel), c.count);
        EXPECT_EQ(msgSend<NSInteger>(sheet, "destructiveButtonIndex"_sel), c.destructiveIndex);
        EXPECT_EQ(msgSend<NSInteger>(sheet, "firstOtherButtonIndex"_sel), c.firstOther);
        EXPECT_EQ(msgSend<NSInteger>(sheet, "cancelButtonIndex"_sel), c.cancelIndex);
    }

    auto sheet = dynamicDowncast<UIActionSheet>(
        msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(UIActionSheet::classObject(), "alloc"_sel),
            "initWithTitle:delegate:cancelButtonTitle:destructiveButtonTitle:otherButtonTitles:"_sel, nullptr,
            listener.get(), string("Cancel").get(), string("Clear All").get(), nullptr));
    auto window = touches::showOnScreen(view.get());
    msgSend(sheet, "showInView:"_sel, view.get());
    EXPECT_EQ(sheet->shownInView(), view);
    EXPECT_FALSE(sheet->anchorRect());
    EXPECT_EQ(sheet->superview(), view);
    ASSERT_EQ(UIActionSheet::visibleSheets().size(), 1u);
    CGRect clearAll = sheet->convertRectToView(sheet->rectForButtonAtIndex(0), nullptr);
    CGRect cancel = sheet->convertRectToView(sheet->rectForButtonAtIndex(1), nullptr);
    EXPECT_EQ(clearAll.origin.y + UIActionSheet::buttonHeight, cancel.origin.y) << "the cancel button last";
    // A finger that comes down on one button and lifts on another presses neither.
    UIDigitizer::fingerDown({160, CGRectGetMidY(clearAll)});
    UIDigitizer::fingerMove({160, CGRectGetMidY(cancel)});
    UIDigitizer::fingerUp();
    EXPECT_TRUE(s_heard.empty());
    touches::tapAt({160, CGRectGetMidY(cancel)});
    EXPECT_EQ(s_heard, (std::vector<std::string> {"clicked 1 visible YES", "dismissed 1"}));
    EXPECT_TRUE(UIActionSheet::visibleSheets().empty());
    EXPECT_EQ(sheet->superview(), nullptr);

    // While it is up the sheet is modal: a button under the rest of the screen takes no touch.
    auto button = UIButton::buttonWithType(nullptr, UIButtonTypeCustom);
    button->setFrame(CGRectMake(20, 100, 100, 44));
    button->addTargetActionForControlEvents(listener.get(), "tapped"_sel, UIControlEventTouchUpInside);
    view->addSubview(button.get());
    s_heard.clear();
    msgSend(sheet, "showInView:"_sel, view.get());
    EXPECT_FALSE(touches::tap(button.get()));
    EXPECT_TRUE(s_heard.empty()) << "on a phone a touch outside the sheet does nothing";
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(touches::tapSheetButton(sheet.get(), sheet->destructiveButtonIndex()));
    EXPECT_EQ(s_heard, (std::vector<std::string> {"clicked 0 visible YES", "dismissed 0"}));

    // A sheet that points at a rectangle, as on a pad, answers a touch outside with its cancel button.
    s_heard.clear();
    msgSend(sheet, "showFromRect:inView:animated:"_sel, CGRectMake(250, 10, 40, 22), view.get(), true);
    EXPECT_EQ(sheet->anchorRect(), CGRectMake(250, 10, 40, 22));
    EXPECT_FALSE(touches::tap(button.get()));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(s_heard, (std::vector<std::string> {"clicked 1 visible YES", "dismissed 1"}));
}

TEST_F(ControlTest, TheApplicationRecordsEveryOpenedURLInOrder)
{
    auto application = UIApplication::sharedApplication();
    std::vector<std::string> handled;
    application->setURLHandler([&](NSURL* url) {
        handled.push_back(url->absoluteString()->utf8());
        return url->scheme()->utf8() == "tel";
    });
    auto tel = NSURL::fromString("tel://%2B14155550100");
    auto web = NSURL::fromString("http://example.com/");
    EXPECT_TRUE(msgSend<bool>(application, "openURL:"_sel, tel.get()));
    EXPECT_FALSE(msgSend<bool>(application, "openURL:"_sel, web.get()));
    EXPECT_FALSE(msgSend<bool>(application, "openURL:"_sel, nullptr));
    EXPECT_FALSE(msgSend<bool>(application, "openURL:"_sel, string("tel://1").get()));
    auto opened = application->openedURLs();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], tel);
    EXPECT_EQ(opened[1], web);
    EXPECT_EQ(handled, (std::vector<std::string> {"tel://%2B14155550100", "http://example.com/"}));
}

} // namespace
