/*
 * Puts a simulated finger on the screen through UIDigitizer and checks which window and view it
 * reaches, who is told about it and what the touch reports. Tests build a scene with showWindow
 * and addView, then either ask tagAt for the view under a point or drive fingerDown, fingerMove
 * and fingerUp. Listening views and controllers append one line per touch message to s_heard,
 * which the tests compare as a whole, so order and missing lines count as well. Tags identify
 * views: small numbers for subviews, 100 plus the level for windows.
 */
#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include <foundation/NSSet.h>
#include <foundation/RunLoop.h>
#include <uikit/UIApplication.h>
#include <uikit/UIDigitizer.h>
#include <uikit/UIEvent.h>
#include <uikit/UILabel.h>
#include <uikit/UITouch.h>
#include <uikit/UIViewController.h>
#include <uikit/UIWindow.h>

#include <functional>
#include <string>
#include <vector>

// Where a finger lands (hit-testing over the shown windows), who hears it
// (the responder chain) and what the touch says on the way.

namespace {

// Shared by the listeners and the tests, in the order of delivery. It outlives each fixture, so
// SetUp empties it, and a test may clear it midway to look at one phase alone.
std::vector<std::string> s_heard;

// Cuts the phase out of a touch selector: in "touchesBegan:withEvent:" the text starts at index 7
// and the first colon is at 12, so 5 characters, "Began", remain. The selector has to start with
// "touches" and contain a colon.
std::string phaseName(SEL phase)
{
    std::string name = sel_getName(phase);
    return name.substr(std::string("touches").size(), name.find(':') - std::string("touches").size());
}

// A view that hears touches through the runtime, as a plug-in's would; it
// keeps them (handles) or passes them on as the platform's base does.
class ListeningView : public UIView {
    VM_DECLARE_CLASS(ListeningView, UIView)
public:
    // Read on every message, after the line is logged: a view that passes a touch on still appears
    // in s_heard, ahead of whoever hears it next.
    bool handles {true};

    void hear(SEL phase, NSObject* touches, NSObject* event)
    {
        // Any object of the set will do, as the digitizer tracks one finger at a time.
        auto touch = dynamicDowncast<UITouch>(static_cast<NSSet*>(touches)->anyObject());
        CGPoint point = touch->locationInView(this);
        // The point is in this view's own coordinates and the casts cut fractions off, giving
        // lines such as "view 1 Began 10,20".
        s_heard.push_back("view " + std::to_string(tag()) + " " + phaseName(phase) + " "
            + std::to_string(int(point.x)) + "," + std::to_string(int(point.y)));
        // Starts the method lookup at UIView. Sending the phase to this view the ordinary way
        // would come straight back here and never end.
        if (!handles)
            msgSendSuper(this, UIView::classObject(), phase, touches, event);
    }
    // Each handler passes its own selector, because hear needs it both for the log line and for
    // forwarding the same message to the base.
    void began(NSObject* t, NSObject* e) { hear("touchesBegan:withEvent:"_sel, t, e); }
    void moved(NSObject* t, NSObject* e) { hear("touchesMoved:withEvent:"_sel, t, e); }
    void ended(NSObject* t, NSObject* e) { hear("touchesEnded:withEvent:"_sel, t, e); }
    void cancelled(NSObject* t, NSObject* e) { hear("touchesCancelled:withEvent:"_sel, t, e); }

protected:
    ListeningView() = default;
};

VM_DEFINE_CLASS(ListeningView)

void ListeningView::registerClass(rt::ClassBuilder<ListeningView>& b)
{
    // Binding the selectors here is what makes the runtime choose these methods over those
    // inherited from UIView.
    b.method<&ListeningView::began>("touchesBegan:withEvent:");
    b.method<&ListeningView::moved>("touchesMoved:withEvent:");
    b.method<&ListeningView::ended>("touchesEnded:withEvent:");
    b.method<&ListeningView::cancelled>("touchesCancelled:withEvent:");
}

class ListeningController : public UIViewController {
    VM_DECLARE_CLASS(ListeningController, UIViewController)
public:
    // Does not forward to the base, so a Began that gets this far stops here. The other phases
    // have no method in this class and are left to UIViewController.
    void began(NSObject*, NSObject*) { s_heard.push_back("controller Began"); }

protected:
    ListeningController() = default;
};

VM_DEFINE_CLASS(ListeningController)

void ListeningController::registerClass(rt::ClassBuilder<ListeningController>& b)
{
    b.method<&ListeningController::began>("touchesBegan:withEvent:");
}

// The new view goes in front of its siblings, with its frame in the parent's coordinates. The
// parent keeps the view alive, so callers may ignore the result.
template <typename T = UIView> RefPtr<T> addView(UIView* parent, CGRect frame, NSInteger tag)
{
    auto view = makeView<T>(frame);
    view->setTag(tag);
    parent->addSubview(view.get());
    return view;
}

// The tag follows the level, so windows at different levels can be told apart: 100 at the normal
// level, 99 one below it. Two windows at one level share a tag unless the test changes it.
RefPtr<UIWindow> showWindow(CGRect frame, CGFloat level = UIWindowLevelNormal)
{
    auto window = makeView<UIWindow>(frame);
    window->setTag(100 + NSInteger(level));
    window->setWindowLevel(level);
    msgSend(window, "makeKeyAndVisible"_sel);
    return window;
}

// The tag of the view a finger at the point would touch; -1: none.
NSInteger tagAt(CGPoint point)
{
    auto hit = UIDigitizer::hitTest(point);
    return hit.view ? hit.view->tag() : -1;
}

class TouchTest : public testing::Test {
protected:
    // Built anew for each test. TearDown runs before the fixture is destroyed, so work still
    // queued on the main run loop is finished while the device is there.
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};

    void SetUp() override { s_heard.clear(); }
    void TearDown() override { RunLoop::main().runUntilIdle(); }
};

struct HitCase {
    const char* name;
    // Called once the window is already shown. Frames given to addView on the window are therefore
    // also screen positions, since the window sits at the origin.
    std::function<void(UIView* window)> build;
    CGPoint point;
    NSInteger expected; // the window's own tag is 100
};

TEST_F(TouchTest, HitTestingFindsTheDeepestViewAFingerCanTouch)
{
    const HitCase cases[] = {
        {"a plain subview", [](UIView* w) { addView(w, CGRectMake(10, 10, 100, 100), 1); }, {50, 50}, 1},
        {"nothing there but the window", [](UIView* w) { addView(w, CGRectMake(10, 10, 100, 100), 1); },
            {200, 300}, 100},
        {"a hidden view, with its subviews",
            [](UIView* w) {
                // View 2 covers 10 to 60 on both axes of the window, so the point lies in both
                // views. The window's 100 shows that hiding the parent takes the child out too.
                auto a = addView(w, CGRectMake(10, 10, 100, 100), 1);
                addView(a.get(), CGRectMake(0, 0, 50, 50), 2);
                a->setHidden(true);
            },
            {20, 20}, 100},
        {"interaction off, with its subviews",
            [](UIView* w) {
                auto a = addView(w, CGRectMake(10, 10, 100, 100), 1);
                addView(a.get(), CGRectMake(0, 0, 50, 50), 2);
                a->setUserInteractionEnabled(false);
            },
            {20, 20}, 100},
        {"a label lets the touch through to what is under it",
            [](UIView* w) {
                // The label lies over view 1 at the point, yet is skipped because labels have user
                // interaction off by default. The answer is its superview.
                auto a = addView(w, CGRectMake(10, 10, 100, 100), 1);
                addView<UILabel>(a.get(), CGRectMake(0, 0, 50, 50), 2);
            },
            {20, 20}, 1},
        {"alpha below 0.01", [](UIView* w) { addView(w, CGRectMake(10, 10, 100, 100), 1)->setAlpha(0.009); },
            {50, 50}, 100},
        {"alpha of 0.01 still takes touches",
            [](UIView* w) { addView(w, CGRectMake(10, 10, 100, 100), 1)->setAlpha(0.01); }, {50, 50}, 1},
        {"a subview drawn outside its superview's bounds",
            [](UIView* w) {
                auto a = addView(w, CGRectMake(10, 10, 100, 100), 1);
                // In window coordinates this view spans x from 150 to 200, so it does contain
                // (170, 20). Its superview ends at x = 110 and refuses the point before its
                // subviews are considered.
                addView(a.get(), CGRectMake(140, 0, 50, 50), 2);
            },
            {170, 20}, 100},
        {"overlapping siblings: the front-most",
            [](UIView* w) {
                // The siblings overlap from 60 to 110 on both axes. At (70, 70) the one added last
                // wins.
                addView(w, CGRectMake(10, 10, 100, 100), 1);
                addView(w, CGRectMake(60, 60, 100, 100), 3);
            },
            {70, 70}, 3},
        {"overlapping siblings: the one behind where the front one is not",
            [](UIView* w) {
                addView(w, CGRectMake(10, 10, 100, 100), 1);
                addView(w, CGRectMake(60, 60, 100, 100), 3);
            },
            {20, 20}, 1},
        {"a scrolled view's content",
            [](UIView* w) {
                auto a = addView(w, CGRectMake(0, 0, 100, 100), 1);
                // Moving the bounds origin to y = 50 scrolls the content up by 50. The window's
                // (20, 20) becomes (20, 70) inside view 1, which falls in view 2's range of 50 to
                // 100.
                a->setBounds(CGRectMake(0, 50, 100, 100));
                addView(a.get(), CGRectMake(0, 50, 50, 50), 2);
            },
            {20, 20}, 2},
    };
    for (const auto& each : cases) {
        auto window = showWindow(CGRectMake(0, 0, 320, 568));
        each.build(window.get());
        EXPECT_EQ(tagAt(each.point), each.expected) << each.name;
        // Hidden by message so that no window of one case is still shown during the next.
        msgSend(window, "setHidden:"_sel, true);
    }
}

// A hit test asks a view whose class answers it as a view does without a
// message; a method added to the class later is heard from the next touch on.
TEST_F(TouchTest, AMethodAddedAfterAHitTestAnswersTheNextOne)
{
    // A class name can be registered once per process, so this one must not be reused by another
    // test.
    Class cls = objc_allocateClassPair(UIView::classObject(), "TouchTestLateView", 0);
    objc_registerClassPair(cls);
    auto window = showWindow(CGRectMake(0, 0, 320, 568));
    // class_createInstance only allocates. The view is usable after initWithFrame:, and the result
    // of that message is the one to keep.
    auto view = dynamicDowncast<UIView>(msgSend<RefPtr<NSObject>>(
        class_createInstance(cls, 0), "initWithFrame:"_sel, CGRectMake(10, 10, 100, 100)));
    view->setTag(1);
    window->addSubview(view.get());
    EXPECT_EQ(tagAt({50, 50}), 1);
    // The plus sign turns the lambda into a plain function pointer, which is what the runtime
    // stores. Receiver and selector come first, then the message's own arguments.
    auto refuses = +[](UIView*, SEL, CGPoint, NSObject*) { return false; };
    class_addMethod(cls, sel_registerName("pointInside:withEvent:"), refuses,
        rt::signatureEncoding<bool, CGPoint, NSObject*>());
    EXPECT_EQ(tagAt({50, 50}), 100) << "the added pointInside:withEvent: refuses the point";
    msgSend(window, "setHidden:"_sel, true);
}

TEST_F(TouchTest, WindowLevelsAndTheOrderOfShowingDecideWhichWindowIsOnTop)
{
    auto normal = showWindow(CGRectMake(0, 0, 320, 568));
    auto alert = showWindow(CGRectMake(0, 0, 100, 100), UIWindowLevelAlert);
    // Shown last but at the lowest level, so it must end up behind both others.
    auto below = showWindow(CGRectMake(0, 0, 320, 568), UIWindowLevelNormal - 1);
    EXPECT_EQ(tagAt({50, 50}), 100 + UIWindowLevelAlert) << "the higher level, shown before the lower";
    EXPECT_EQ(tagAt({200, 50}), 100) << "outside the alert's frame";

    auto later = showWindow(CGRectMake(0, 300, 320, 268));
    // Without its own tag this window would answer 100, just as the first one does at the same
    // level.
    later->setTag(7);
    EXPECT_EQ(tagAt({200, 400}), 7) << "at one level, the one shown last";
    msgSend(later, "setHidden:"_sel, true);
    EXPECT_EQ(tagAt({200, 400}), 100) << "a hidden window takes nothing";
    // The list runs from back to front by level, not in the order of showing, which was normal,
    // alert, below. The hidden window has left it.
    EXPECT_EQ(UIApplication::sharedApplication()->shownWindows(),
        (std::vector<RefPtr<UIWindow>> {below, normal, alert}));
    for (auto& window : {normal, alert, below})
        msgSend(window, "setHidden:"_sel, true);
    EXPECT_EQ(tagAt({50, 50}), -1);
}

TEST_F(TouchTest, APresentedControllerLiesOverItsPresenter)
{
    auto window = showWindow(CGRectMake(0, 0, 320, 568));
    auto presenter = make<UIViewController>();
    auto presented = make<UIViewController>();
    auto view = msgSend<RefPtr<UIView>>(presenter, "view"_sel);
    view->setTag(1);
    addView(view.get(), CGRectMake(0, 0, 320, 100), 2);
    window->addSubview(view.get());
    // Asking for the view before presenting makes it exist, so that it can be tagged.
    msgSend<RefPtr<UIView>>(presented, "view"_sel)->setTag(3);
    EXPECT_EQ(tagAt({50, 50}), 2);

    msgSend(presenter, "presentViewController:animated:completion:"_sel, presented.get(), false,
        UIViewController::Completion());
    // Lets whatever the presentation queued finish before the next hit test. The dismissal below
    // needs the same.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(tagAt({50, 50}), 3);
    msgSend(
        presenter, "dismissViewControllerAnimated:completion:"_sel, false, UIViewController::Completion());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(tagAt({50, 50}), 2);
}

TEST_F(TouchTest, HeldSidewaysTheScreensPointsAreTheWindowsOfTheTurnedScreen)
{
    UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationLandscapeRight);
    CGRect screen = UIScreenBoundsForStatusBarOrientation();
    // The frames and points below are worked out from this size, so the test stops here if the
    // screen has not turned.
    ASSERT_EQ(screen.size, CGSizeMake(568, 320));
    auto window = showWindow(screen);
    // Fills the bottom right corner, x from 468 to 568 and y from 220 to 320. A hit test still
    // limited to a width of 320 would miss it.
    addView(window.get(), CGRectMake(468, 220, 100, 100), 5);
    EXPECT_EQ(tagAt({500, 250}), 5) << "beyond the portrait screen's width";
    EXPECT_EQ(tagAt({300, 500}), -1) << "below the turned screen";
}

TEST_F(TouchTest, AnUnhandledTouchClimbsTheChainToTheViewsController)
{
    auto window = showWindow(CGRectMake(0, 0, 320, 568));
    auto controller = dynamicDowncast<ListeningController>(msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(ListeningController::classObject(), "alloc"_sel), "init"_sel));
    auto root = msgSend<RefPtr<UIView>>(controller, "view"_sel);
    window->addSubview(root.get());
    // From the window inwards the tree is root, view 1, view 2 and the label, the last covering
    // view 2 completely.
    auto passing = addView<ListeningView>(root.get(), CGRectMake(0, 0, 200, 200), 1);
    passing->handles = false;
    auto plain = addView(passing.get(), CGRectMake(20, 20, 100, 100), 2);
    addView<UILabel>(plain.get(), CGRectMake(0, 0, 100, 100), 3);

    // A view's next responder is its superview, but a controller's root view goes to the
    // controller first, which then leads to the window. The application ends the chain.
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(plain, "nextResponder"_sel), passing);
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(root, "nextResponder"_sel), controller);
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(controller, "nextResponder"_sel), window);
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(window, "nextResponder"_sel), UIApplication::sharedApplication());
    EXPECT_FALSE(msgSend<RefPtr<NSObject>>(UIApplication::sharedApplication(), "nextResponder"_sel));

    ASSERT_TRUE(UIDigitizer::fingerDown({50, 60}));
    EXPECT_EQ(UIDigitizer::touch()->view(), plain) << "the label under the finger takes no touches";
    // View 2 was touched but does nothing with it, so view 1 is the first to log. The point is in
    // view 1's coordinates; in view 2's it would be 30,40.
    EXPECT_EQ(s_heard, (std::vector<std::string> {"view 1 Began 50,60", "controller Began"}));

    s_heard.clear();
    // Changed while the finger is down: the touch that was passed on at Began is kept at Ended.
    passing->handles = true;
    ASSERT_TRUE(UIDigitizer::fingerUp());
    EXPECT_EQ(s_heard, (std::vector<std::string> {"view 1 Ended 50,60"})) << "a responder that keeps it";
}

TEST_F(TouchTest, ATouchKeepsItsViewAndTellsWhereAndWhenItMoved)
{
    auto window = showWindow(CGRectMake(0, 0, 320, 568));
    auto view = addView<ListeningView>(window.get(), CGRectMake(100, 100, 50, 50), 1);
    ASSERT_TRUE(UIDigitizer::fingerDown({110, 120}));
    EXPECT_FALSE(UIDigitizer::fingerDown({0, 0})) << "one finger at a time";
    // The same touch object is updated through all phases, so this pointer shows the new phase,
    // time and place after the move.
    auto touch = UIDigitizer::touch();
    double start = touch->timestamp();
    RunLoop::main().advanceClock(std::chrono::milliseconds(100));
    ASSERT_TRUE(UIDigitizer::fingerMove({300, 20}));
    EXPECT_EQ(touch->phase(), UITouchPhaseMoved);
    EXPECT_NEAR(touch->timestamp() - start, 0.1, 1e-6) << "the clock's time";
    // With no view given, the location is in the window's coordinates.
    EXPECT_EQ(touch->locationInView(nullptr), CGPointMake(300, 20));
    EXPECT_EQ(touch->previousLocationInView(view.get()), CGPointMake(10, 20));
    ASSERT_TRUE(UIDigitizer::fingerUp());
    // Once the finger is up there is no touch to move, and nothing more is logged.
    EXPECT_FALSE(UIDigitizer::fingerMove({1, 1}));
    // The view sits at (100, 100), so (300, 20) reads as 200,-80: outside its bounds, but still
    // delivered to it. Ended repeats the last place, since fingerUp takes no point.
    EXPECT_EQ(s_heard,
        (std::vector<std::string> {"view 1 Began 10,20", "view 1 Moved 200,-80", "view 1 Ended 200,-80"}))
        << "the view that was touched hears the touch wherever it goes";
}

TEST_F(TouchTest, QuickTapsNearTheLastCountOn)
{
    auto window = showWindow(CGRectMake(0, 0, 320, 568));
    // The count has to be read between down and up, while the touch is current. Lifting the finger
    // then lets the next tap begin.
    auto tapCount = [](CGPoint point) {
        UIDigitizer::fingerDown(point);
        NSUInteger count = UIDigitizer::touch()->tapCount();
        UIDigitizer::fingerUp();
        return count;
    };
    EXPECT_EQ(tapCount({100, 100}), 1u);
    RunLoop::main().advanceClock(std::chrono::milliseconds(200));
    // 200 ms later and about 11 points away still counts on. The jump of about 215 points below,
    // or a wait of 400 ms, starts again at 1.
    EXPECT_EQ(tapCount({110, 105}), 2u);
    EXPECT_EQ(tapCount({110, 105}), 3u);
    EXPECT_EQ(tapCount({200, 300}), 1u) << "too far";
    RunLoop::main().advanceClock(std::chrono::milliseconds(400));
    EXPECT_EQ(tapCount({200, 300}), 1u) << "too late";
}

} // namespace
