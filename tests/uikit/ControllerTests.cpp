/*
 * Drives view controllers, table controllers, animations and scroll views by runtime messages and
 * checks which callbacks come back, and in what order. The recording classes are registered with
 * the runtime and append to one shared log, s_log, which the fixture empties before a test and
 * which a test empties again just before a step it wants to see alone. Time is simulated: a test
 * moves the main run loop's clock itself, so it can look at a transition, an animation or a
 * spring-back before it starts, halfway and at its end. Touches reach a view only after it has
 * been shown on screen.
 */
#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include "support/Touches.h"

#include <foundation/RunLoop.h>
#include <uikit/UIBarButtonItem.h>
#include <uikit/UINavigationController.h>
#include <uikit/UIScrollView.h>
#include <uikit/UITableViewController.h>
#include <uikit/UIViewAnimation.h>
#include <uikit/UIViewController.h>

#include <string>
#include <vector>

namespace {

// Holds the entries of LoggingController and ScrollRecorder in the order of the calls. Comparing
// the whole vector therefore checks the sequence and also that no other recorded callback ran.
std::vector<std::string> s_log;

// A controller whose overrides are found through the runtime, as those of a
// plug-in's subclass are.
class LoggingController : public UIViewController {
    VM_DECLARE_CLASS(LoggingController, UIViewController)
public:
    // Tells several controllers apart in the log. The fixture's controller() sets it after init,
    // so an entry logged during init would have nothing before the space.
    std::string name;

    // Logs first, then hands the message to UIViewController, whose loadView makes the view.
    // Without that call there would be no default view for the first-access test to find.
    void loadView()
    {
        s_log.push_back(name + " loadView");
        msgSendSuper(this, UIViewController::classObject(), "loadView"_sel);
    }
    // This and the overrides below only log and call no superclass method. The navigation test
    // also uses viewDidLoad as a button's action, because a call to it leaves a visible entry.
    void viewDidLoad() { s_log.push_back(name + " viewDidLoad"); }
    void viewWillAppear(bool) { s_log.push_back(name + " viewWillAppear:"); }
    void viewDidAppear(bool) { s_log.push_back(name + " viewDidAppear:"); }
    void viewWillDisappear(bool) { s_log.push_back(name + " viewWillDisappear:"); }
    void viewDidDisappear(bool) { s_log.push_back(name + " viewDidDisappear:"); }

protected:
    // Keeps tests from constructing one directly; instances come from the alloc and init messages,
    // as in the fixture's controller().
    LoggingController() = default;
};

VM_DEFINE_CLASS(LoggingController)

void LoggingController::registerClass(rt::ClassBuilder<LoggingController>& b)
{
    // Ties each selector to its override. One left out here would not be found by a message of
    // that name, which would go to the superclass and leave no entry. The colon in a name stands
    // for the one Boolean argument.
    b.method<&LoggingController::loadView>("loadView");
    b.method<&LoggingController::viewDidLoad>("viewDidLoad");
    b.method<&LoggingController::viewWillAppear>("viewWillAppear:");
    b.method<&LoggingController::viewDidAppear>("viewDidAppear:");
    b.method<&LoggingController::viewWillDisappear>("viewWillDisappear:");
    b.method<&LoggingController::viewDidDisappear>("viewDidDisappear:");
}

// A scroll view delegate that turns callbacks into text: "scroll 100 dragging" with a finger
// moving the content, "scroll -10" without one, and "end decelerating" or "end still" when the
// finger lifts.
class ScrollRecorder : public NSObject {
    VM_DECLARE_CLASS(ScrollRecorder, NSObject)
public:
    void didScroll(NSObject* view)
    {
        // The cast is unchecked, so this object may only be the delegate of a UIScrollView. The
        // int conversion cuts towards zero, so an offset of -10.6 is logged as -10; expected
        // strings hold whole points for that reason.
        auto* scroll = static_cast<UIScrollView*>(view);
        s_log.push_back("scroll " + std::to_string(int(scroll->contentOffset().y))
            + (msgSend<bool>(scroll, "isDragging"_sel) ? " dragging" : ""));
    }
    void didEndDragging(NSObject*, bool decelerate)
    {
        s_log.push_back(std::string("end ") + (decelerate ? "decelerating" : "still"));
    }

protected:
    ScrollRecorder() = default;
};

VM_DEFINE_CLASS(ScrollRecorder)

void ScrollRecorder::registerClass(rt::ClassBuilder<ScrollRecorder>& b)
{
    // The parameters follow the colons: one for the scroll view, and in the second selector
    // another for the deceleration flag.
    b.method<&ScrollRecorder::didScroll>("scrollViewDidScroll:");
    b.method<&ScrollRecorder::didEndDragging>("scrollViewDidEndDragging:willDecelerate:");
}

// Counts how often its table reads its rows.
class CountingTableController : public UITableViewController {
    VM_DECLARE_CLASS(CountingTableController, UITableViewController)
public:
    // With a single section, one load of the table is expected to ask for the row count once, so
    // this number stands for the number of loads.
    int rowCountReads {0};

    NSInteger numberOfSections(NSObject*) { return 1; }
    NSInteger numberOfRows(NSObject*, NSInteger)
    {
        ++rowCountReads;
        return 3;
    }
    // Makes a new cell by messages for whatever row is asked, with style 0 and no reuse
    // identifier, since the tests look at how often data is read and not at what a row shows.
    RefPtr<UITableViewCell> cellForRow(NSObject*, NSObject*)
    {
        auto allocated = msgSend<RefPtr<NSObject>>(UITableViewCell::classObject(), "alloc"_sel);
        return dynamicDowncast<UITableViewCell>(msgSend<RefPtr<NSObject>>(
            allocated, "initWithStyle:reuseIdentifier:"_sel, NSInteger(0), static_cast<NSObject*>(nullptr)));
    }

protected:
    CountingTableController() = default;
};

VM_DEFINE_CLASS(CountingTableController)

void CountingTableController::registerClass(rt::ClassBuilder<CountingTableController>& b)
{
    b.method<&CountingTableController::numberOfSections>("numberOfSectionsInTableView:");
    b.method<&CountingTableController::numberOfRows>("tableView:numberOfRowsInSection:");
    b.method<&CountingTableController::cellForRow>("tableView:cellForRowAtIndexPath:");
}

class ControllerTest : public testing::Test {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the device is still
    // there while TearDown drains the run loop.
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};

    // The log outlives a fixture, so entries of the previous test would otherwise show up in this
    // one.
    void SetUp() override { s_log.clear(); }
    // Runs work a test has left queued on the shared main run loop, so that it does not run in the
    // middle of the next test.
    void TearDown() override { RunLoop::main().runUntilIdle(); }

    // Makes the controller as runtime code would, by alloc and init messages, and casts the plain
    // object they return to the logging class before naming it.
    static RefPtr<LoggingController> controller(const char* name)
    {
        auto made = dynamicDowncast<LoggingController>(msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(LoggingController::classObject(), "alloc"_sel), "init"_sel));
        made->name = name;
        return made;
    }
};

TEST_F(ControllerTest, TheViewLoadsOnceOnFirstAccess)
{
    auto a = controller("A");
    // Asked before the first view message, because that message itself loads the view.
    EXPECT_FALSE(msgSend<bool>(a, "isViewLoaded"_sel));
    auto view = msgSend<RefPtr<UIView>>(a, "view"_sel);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 320, 568));
    EXPECT_EQ(msgSend<RefPtr<UIView>>(a, "view"_sel), view);
    // The view was asked for twice, yet each loading call is logged once: the second request
    // returned the stored view.
    EXPECT_EQ(s_log, (std::vector<std::string> {"A loadView", "A viewDidLoad"}));
}

TEST_F(ControllerTest, PresentationAndDismissalRunTheAppearanceCallsInOrderOnTheClock)
{
    auto a = controller("A");
    auto b = controller("B");
    // Brings A to the appeared state by hand, as no window does it here. Only a controller that
    // has appeared can be told that it will disappear, which the presentation below expects. What
    // this logs is then dropped.
    msgSend(a, "beginAppearanceTransition:animated:"_sel, true, false);
    msgSend(a, "endAppearanceTransition"_sel);
    s_log.clear();

    bool presented = false;
    msgSend(a, "presentViewController:animated:completion:"_sel, b.get(), true,
        UIViewController::Completion([&] { presented = true; }));
    // Checked before the run loop has run: B's view is loaded and both "will" calls are made
    // within the present message itself. The "did" calls wait for the transition to end.
    EXPECT_EQ(s_log,
        (std::vector<std::string> {
            "B loadView", "B viewDidLoad", "A viewWillDisappear:", "B viewWillAppear:"}));
    EXPECT_EQ(msgSend<RefPtr<UIViewController>>(a, "presentedViewController"_sel), b);
    EXPECT_EQ(msgSend<RefPtr<UIViewController>>(b, "presentingViewController"_sel), a);
    // Draining the loop runs what is due now but does not move the clock, so the timed transition
    // cannot end here.
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(presented) << "the transition takes its time";
    RunLoop::main().advanceClock(RunLoop::Seconds(UIViewController::transitionDuration));
    EXPECT_TRUE(presented);
    // The log was not cleared after the first check, so the four entries already compared are
    // skipped.
    EXPECT_EQ(std::vector<std::string>(s_log.begin() + 4, s_log.end()),
        (std::vector<std::string> {"A viewDidDisappear:", "B viewDidAppear:"}));
    EXPECT_EQ(msgSend<RefPtr<UIView>>(b, "view"_sel)->superview(), msgSend<RefPtr<UIView>>(a, "view"_sel));

    s_log.clear();
    bool dismissed = false;
    // Sent to the presented controller, not to the one that presented it. Without animation no
    // clock time is needed, and draining the loop is enough to finish.
    msgSend(b, "dismissViewControllerAnimated:completion:"_sel, false,
        UIViewController::Completion([&] { dismissed = true; }));
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(dismissed);
    // The roles are now reversed: B leaves and A returns, with the leaving controller told first
    // in both halves.
    EXPECT_EQ(s_log,
        (std::vector<std::string> {
            "B viewWillDisappear:", "A viewWillAppear:", "B viewDidDisappear:", "A viewDidAppear:"}));
    EXPECT_EQ(msgSend<RefPtr<UIViewController>>(a, "presentedViewController"_sel), nullptr);
    EXPECT_EQ(msgSend<RefPtr<UIView>>(b, "view"_sel)->superview(), nullptr);
}

// A root shown in a navigation controller sees the container's appearance,
// its navigation item drives the bar, and it can close the presented
// container itself.
TEST_F(ControllerTest, ANavigationControllersRootAppearsInItAndClosesIt)
{
    auto a = controller("A");
    auto root = controller("R");
    msgSend(a, "beginAppearanceTransition:animated:"_sel, true, false);
    msgSend(a, "endAppearanceTransition"_sel);
    auto navigation = dynamicDowncast<UINavigationController>(msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(UINavigationController::classObject(), "alloc"_sel),
        "initWithRootViewController:"_sel, static_cast<NSObject*>(root.get())));
    ASSERT_TRUE(navigation);
    // Both links are set by the initializer, before the container has been presented or its views
    // have been asked for.
    EXPECT_EQ(root->navigationController(), navigation);
    EXPECT_EQ(root->parentViewController(), navigation);
    s_log.clear();
    msgSend(a, "presentViewController:animated:completion:"_sel, navigation.get(), true,
        UIViewController::Completion());
    RunLoop::main().advanceClock(RunLoop::Seconds(UIViewController::transitionDuration));
    // The container is a plain UINavigationController and logs nothing, so the entries are those
    // of A and of the root to which the container passes its appearance on.
    EXPECT_EQ(s_log,
        (std::vector<std::string> {"R loadView", "R viewDidLoad",
            "A viewWillDisappear:", "R viewWillAppear:", "A viewDidDisappear:", "R viewDidAppear:"}));
    EXPECT_EQ(root->presentingViewController(), a) << "a child's presenter is its container's";
    auto rootView = msgSend<RefPtr<UIView>>(root, "view"_sel);
    // The height is what remains of the 568-point screen: 64 + 504 = 568.
    EXPECT_EQ(rootView->frame(), CGRectMake(0, 64, 320, 504)) << "below the status bar and the bar";

    // Uses viewDidLoad as the action because the root already logs it. The selector has no colon,
    // so the action takes no sender argument.
    auto cancel = dynamicDowncast<UIBarButtonItem>(
        msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(UIBarButtonItem::classObject(), "alloc"_sel),
            "initWithBarButtonSystemItem:target:action:"_sel, NSInteger(UIBarButtonSystemItemCancel),
            static_cast<NSObject*>(root.get()), "viewDidLoad"_sel));
    EXPECT_EQ(cancel->title()->utf8(), "Cancel");
    // The item is set on the root's navigation item, not on the bar; the bar's label is read only
    // after a layout has brought it up to date.
    root->navigationItem()->setLeftBarButtonItem(cancel.get());
    auto bar = navigation->navigationBar();
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->leftLabel()->text()->utf8(), "Cancel");
    // A finger on the button's title on the bar.
    auto window = touches::showOnScreen(msgSend<RefPtr<UIView>>(a, "view"_sel).get());
    s_log.clear();
    touches::tapAt(touches::middleOf(bar->leftLabel().get()));
    EXPECT_EQ(s_log, (std::vector<std::string> {"R viewDidLoad"})) << "the action reached its target";
    s_log.clear();
    touches::tapAt(touches::middleOf(bar->titleLabel().get()));
    EXPECT_TRUE(s_log.empty()) << "the title is no button";
    // Taking the item away leaves the label in place but without text once the bar has been laid
    // out again.
    root->navigationItem()->setLeftBarButtonItem(nullptr);
    bar->layoutIfNeeded();
    EXPECT_FALSE(bar->leftLabel()->text());

    s_log.clear();
    // The root was not presented itself; the message sent to it ends the presentation of the
    // container that holds it. A then has no presented controller.
    msgSend(root, "dismissViewControllerAnimated:completion:"_sel, false, UIViewController::Completion());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(msgSend<RefPtr<UIViewController>>(a, "presentedViewController"_sel), nullptr);
    EXPECT_EQ(s_log,
        (std::vector<std::string> {
            "R viewWillDisappear:", "A viewWillAppear:", "R viewDidDisappear:", "A viewDidAppear:"}));
}

TEST_F(ControllerTest, ATableViewControllerFeedsItsOwnTableAndSharesItsEditingState)
{
    auto allocated = msgSend<RefPtr<NSObject>>(UITableViewController::classObject(), "alloc"_sel);
    auto controller = dynamicDowncast<UITableViewController>(
        msgSend<RefPtr<NSObject>>(allocated, "initWithStyle:"_sel, NSInteger(UITableViewStylePlain)));
    auto table = msgSend<RefPtr<UITableView>>(controller, "tableView"_sel);
    ASSERT_TRUE(table);
    // The table serves as the controller's own view, and the controller is already its data source
    // and delegate although the test has set neither.
    EXPECT_EQ(msgSend<RefPtr<UIView>>(controller, "view"_sel), table);
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(table, "dataSource"_sel), controller);
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(table, "delegate"_sel), controller);
    // Set on the controller and then read from both objects, which shows that the table was told
    // as well.
    msgSend(controller, "setEditing:animated:"_sel, true, true);
    EXPECT_TRUE(msgSend<bool>(table, "isEditing"_sel));
    EXPECT_TRUE(msgSend<bool>(controller, "isEditing"_sel));
}

TEST_F(ControllerTest, ATableViewControllerLoadsItsTableOnAppearingOnlyWhenNothingLoadedItBefore)
{
    // Inside this test the name make means this lambda and not the make template with which the
    // scroll test creates its recorder.
    auto make = [] {
        auto allocated = msgSend<RefPtr<NSObject>>(CountingTableController::classObject(), "alloc"_sel);
        return dynamicDowncast<CountingTableController>(
            msgSend<RefPtr<NSObject>>(allocated, "initWithStyle:"_sel, NSInteger(UITableViewStylePlain)));
    };
    // Case one: no layout has happened, so viewWillAppear: has to load the data. One load of one
    // section gives one read.
    auto unlaid = make();
    msgSend(unlaid, "viewWillAppear:"_sel, false);
    EXPECT_EQ(unlaid->rowCountReads, 1);
    EXPECT_TRUE(msgSend<RefPtr<UITableView>>(unlaid, "tableView"_sel)->hasLoadedData());

    auto laidOut = make();
    auto table = msgSend<RefPtr<UITableView>>(laidOut, "tableView"_sel);
    // Case two: the layout loads the data first, so the count is already 1 before the controller
    // appears.
    msgSend(table, "layoutIfNeeded"_sel);
    EXPECT_EQ(laidOut->rowCountReads, 1) << "the layout loaded the table";
    // Selects a row so that the appearance below has something to clear. The selection must come
    // after the layout has loaded the rows.
    auto row = NSIndexPath::create(1, 0);
    msgSend(table, "selectRowAtIndexPath:animated:scrollPosition:"_sel, static_cast<NSObject*>(row.get()),
        false, NSInteger(0));
    msgSend(laidOut, "viewWillAppear:"_sel, false);
    EXPECT_EQ(laidOut->rowCountReads, 1) << "not loaded again";
    EXPECT_EQ(msgSend<RefPtr<NSIndexPath>>(table, "indexPathForSelectedRow"_sel), nullptr)
        << "but its selection is cleared, as at every appearance";
}

TEST_F(ControllerTest, AnimationsChangeAtOnceAndCompleteWhenTheClockHasMoved)
{
    auto view = makeView(CGRectMake(0, 0, 10, 10));
    std::vector<bool> finished;
    // Runs the change block at once and keeps only the completion for later. That is why the new
    // frame is visible below before the run loop has run.
    UIViewAnimate(
        0.25, [&] { msgSend(view, "setFrame:"_sel, CGRectMake(0, 20, 10, 10)); },
        [&](bool done) { finished.push_back(done); });
    EXPECT_EQ(view->frame().origin.y, 20);
    EXPECT_EQ(UIViewPendingAnimationCount(), 1u);
    RunLoop::main().runUntilIdle();
    // Stops 50 ms short of the end: 200 ms have passed of 0.25 s, so the completion must not have
    // run. The next 50 ms make it exactly 250 ms.
    RunLoop::main().advanceClock(std::chrono::milliseconds(200));
    EXPECT_TRUE(finished.empty());
    RunLoop::main().advanceClock(std::chrono::milliseconds(50));
    // Comparing the whole vector shows that the completion ran once and was given true.
    EXPECT_EQ(finished, std::vector<bool> {true});
    EXPECT_EQ(UIViewPendingAnimationCount(), 0u);

    // The class message without a completion, as a plug-in sends it.
    msgSend(UIView::classObject(), "animateWithDuration:animations:"_sel, 0.2,
        UIViewAnimationsBlock([&] { msgSend(view, "setAlpha:"_sel, 0.5); }));
    // Read with no clock movement in between. 0.5 has an exact binary value, so comparing for
    // equality is sound.
    EXPECT_EQ(view->alpha(), 0.5);
}

TEST_F(ControllerTest, ADragReportsItsOffsetsAndSpringsBackOnTheClock)
{
    auto scroll = makeView<UIScrollView>(CGRectMake(0, 0, 320, 400));
    auto window = touches::showOnScreen(scroll.get());
    auto recorder = make<ScrollRecorder>();
    msgSend(scroll, "setDelegate:"_sel, recorder.get());
    // Content 1000 high in a view 400 high leaves 600 points to scroll. With the top inset of 10,
    // the content rests at an offset of -10 when scrolled to its top.
    msgSend(scroll, "setContentSize:"_sel, CGSizeMake(320, 1000));
    msgSend(scroll, "setContentInset:"_sel, UIEdgeInsetsMake(10, 0, 0, 0));

    UIDigitizer::fingerDown({160, 200});
    // Moving the finger up from 200 to 100 raises the offset by the same 100 points, from 0 to
    // 100.
    touches::moveTo({160, 200}, {160, 100}, 10);
    EXPECT_EQ(s_log.back(), "scroll 100 dragging")
        << "the content follows the finger from where it came down";
    // Moving down 150 points gives 100 - 150 = -50, which is 40 points past the resting offset of
    // -10. The content follows the finger in full even beyond the edge.
    touches::moveTo({160, 100}, {160, 250}, 15);
    EXPECT_EQ(s_log.back(), "scroll -50 dragging");
    EXPECT_TRUE(msgSend<bool>(scroll, "isDragging"_sel));
    // Rests the finger before it lifts, so that what follows comes from lying past the edge and
    // not from a flick.
    touches::wait(0.2);
    // From here entry 0 is the end of the drag and the later entries are the frames of the
    // spring-back; the counts and the loop below depend on that.
    s_log.clear();
    UIDigitizer::fingerUp();
    EXPECT_FALSE(msgSend<bool>(scroll, "isDragging"_sel));
    EXPECT_EQ(s_log, (std::vector<std::string> {"end decelerating"})) << "it springs back";
    EXPECT_TRUE(msgSend<bool>(scroll, "isDecelerating"_sel));
    RunLoop::main().advanceClock(RunLoop::Seconds(UIScrollView::springBackDuration / 2));
    // One entry for the end of the drag plus some frames, but not yet all of them.
    size_t halfway = s_log.size();
    EXPECT_GT(halfway, 1u);
    EXPECT_LT(halfway, 1u + UIScrollView::springBackFrames);
    // Moves on by a whole duration after the first half. The count must still stop at one entry
    // plus springBackFrames, so no frame follows the end.
    RunLoop::main().advanceClock(RunLoop::Seconds(UIScrollView::springBackDuration));
    ASSERT_EQ(s_log.size(), 1u + UIScrollView::springBackFrames) << "a frame a sixtieth of a second";
    EXPECT_EQ(s_log.back(), "scroll -10") << "the content springs back to its inset";
    // Starts from the offset at which the finger let go. An offset lower than the one before would
    // mean that the content moved away from its edge.
    int previous = -50;
    for (size_t i = 1; i < s_log.size(); ++i) {
        // The word "scroll" and its space take 7 characters, so "scroll -42" leaves "-42" to be
        // read as a number.
        int offset = std::stoi(s_log[i].substr(7));
        EXPECT_GE(offset, previous) << s_log[i] << ": on its way back, not dragged";
        EXPECT_EQ(s_log[i].find("dragging"), std::string::npos);
        previous = offset;
    }
    EXPECT_FALSE(msgSend<bool>(scroll, "isDecelerating"_sel));

    // Content that fits does not move unless it always bounces.
    s_log.clear();
    // Now 100 points of content lie in a view 400 high, so there is nothing to scroll.
    msgSend(scroll, "setContentSize:"_sel, CGSizeMake(320, 100));
    touches::swipe({160, 200}, {160, 250});
    EXPECT_TRUE(s_log.empty());
    msgSend(scroll, "setAlwaysBounceVertical:"_sel, true);
    UIDigitizer::fingerDown({160, 200});
    touches::moveTo({160, 200}, {160, 250}, 5);
    touches::wait(0.2);
    UIDigitizer::fingerUp();
    // Only a third of the duration passes, which leaves the content on its way for the next touch
    // to catch.
    RunLoop::main().advanceClock(RunLoop::Seconds(UIScrollView::springBackDuration / 3));
    // Searched for in the whole log, because the spring-back has added entries after it. The drag
    // began at rest: -10 - 50 = -60.
    EXPECT_NE(std::find(s_log.begin(), s_log.end(), "scroll -60 dragging"), s_log.end());

    // A finger on the content stops the spring-back where it is, and lifted
    // lets it spring back.
    UIDigitizer::fingerDown({160, 200});
    // Between the -60 of the release and the resting -10; the bounds show that the content had set
    // off and had not arrived.
    double caught = msgSend<CGPoint>(scroll, "contentOffset"_sel).y;
    EXPECT_GT(caught, -50);
    EXPECT_LT(caught, -10);
    EXPECT_FALSE(msgSend<bool>(scroll, "isDecelerating"_sel));
    // A full spring-back's time passes with the finger down. An unchanged count shows that the
    // movement has stopped and does not go on unseen.
    size_t logged = s_log.size();
    RunLoop::main().advanceClock(RunLoop::Seconds(UIScrollView::springBackDuration));
    EXPECT_EQ(s_log.size(), logged);
    // Lifted without having moved, the finger still sets off a new spring-back from the caught
    // offset to -10.
    UIDigitizer::fingerUp();
    RunLoop::main().advanceClock(RunLoop::Seconds(UIScrollView::springBackDuration));
    EXPECT_EQ(s_log.back(), "scroll -10");

    s_log.clear();
    // Always bouncing is still switched on here, so the empty log shows that disabled scrolling
    // takes precedence over it.
    msgSend(scroll, "setScrollEnabled:"_sel, false);
    touches::swipe({160, 200}, {160, 300});
    EXPECT_TRUE(s_log.empty());
}

} // namespace
