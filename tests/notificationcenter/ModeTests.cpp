// The recent-calls mode in the centre: made once and offered at each
// appearance, left out when disabled or locked without the lock-screen
// switch, selected again after a dismissal, hidden from the selected-mode
// question, and its lists freed once the centre has gone.

#include "NotificationCenterFixture.h"

#include <foundation/NSNotificationCenter.h>
#include <uikit/DrawingRecording.h>
#include <uikit/UITableView.h>

#include <cairo.h>
#include <cstring>
#include <fstream>

#include "Rendering.h"

namespace {

using Modes = std::vector<std::string>;

// Compares the controller object itself across two appearances, so a second one with the same
// class would still fail. The third segment's text is checked against the mode's own title rather
// than a fixed string.
TEST_F(NotificationCenterTest, TheModeIsMadeOnceOnTheFeedOfNotificationsAndOfferedAtEveryAppearance)
{
    addHistory({{"100"}});
    centre.pull();
    auto made = home.recentCallsMode();
    ASSERT_TRUE(made);
    EXPECT_EQ(msgSend<NSUInteger>(made, "observerFeed"_sel), 2u);
    EXPECT_EQ(
        centre.modeClasses(), (Modes {modeClass::today, modeClass::notifications, modeClass::recentCalls}));
    centre.dismiss();
    centre.pull();
    EXPECT_EQ(home.recentCallsMode(), made) << "a second appearance reuses the controller";
    EXPECT_EQ(
        centre.modeClasses(), (Modes {modeClass::today, modeClass::notifications, modeClass::recentCalls}));
    auto titles = centre.modeController()->segmentedControl();
    ASSERT_EQ(titles->numberOfSegments(), 3u);
    EXPECT_EQ(
        titles->titleForSegmentAtIndex(2)->utf8(), msgSend<RefPtr<NSString>>(made, "title"_sel)->utf8());
}

TEST_F(NotificationCenterTest, DisabledTheModeIsNeitherMadeNorOfferedAndAnEarlierOneIsReleased)
{
    centre.pull();
    // Held weakly so that the test does not itself keep the first controller alive once the
    // plug-in lets go of it.
    WeakPtr<NSObject> earlier = home.recentCallsMode().get();
    ASSERT_TRUE(earlier.get());
    centre.dismiss();
    // The setting changes while the centre is away, and the next pull applies it: the mode that
    // was already made is dropped as well as left out of the list.
    home.settings()->setIsVelmoraEnabled(false);
    centre.pull();
    EXPECT_FALSE(home.recentCallsMode());
    EXPECT_EQ(centre.modeClasses(), (Modes {modeClass::today, modeClass::notifications}));
    // Asked directly, the controller's creating method gives null too, so a disabled mode is
    // refused at the source and not just filtered out of the offered list.
    EXPECT_FALSE(msgSend<RefPtr<NSObject>>(
        centre.controller->viewController(), "_velmoraViewControllerCreateIfNecessary:"_sel, 1));
    centre.dismiss();
    home.settings()->setIsVelmoraEnabled(true);
    centre.pull();
    ASSERT_TRUE(home.recentCallsMode());
    EXPECT_NE(home.recentCallsMode().get(), earlier.get()) << "switched on again, a fresh controller";
}

// The centre does not keep its observers: the screen of a released mode must
// have stopped observing, or the next notification is sent to a freed object.
TEST_F(NotificationCenterTest, AReleasedModesScreenHearsNoMoreNotifications)
{
    // The references to the mode and its screen are temporaries that end with the statement below.
    // Only the weak pointer remains, so the test cannot hold the screen alive.
    centre.pull();
    WeakPtr<NSObject> screen
        = msgSend<RefPtr<NSObject>>(home.recentCallsMode(), "bulletinViewController"_sel).get();
    centre.dismiss();
    home.settings()->setIsVelmoraEnabled(false);
    centre.pull();
    // Work still queued on the main loop could hold a reference to the screen, so it is run before
    // the pointer is checked.
    RunLoop::main().runUntilIdle();
    ASSERT_FALSE(screen.get()) << "the screen went with its mode";
    auto inProcess = NSNotificationCenter::defaultCenter();
    // No assertion follows these posts. The test passes by getting through the deliveries and the
    // last turn of the loop; an observer still registered for one of the names would be called on
    // the freed screen.
    for (const char* name :
        {"kCallHistoryAddressBookChangedInternalNotification",
            "com.tovrel.VelmoraNewCallReceivedNotification", "com.tovrel.VelmoraShowActionSheetNotification"})
        inProcess->post(name);
    RunLoop::main().runUntilIdle();
}

TEST_F(NotificationCenterTest, OnALockedDeviceTheModeIsOfferedOnlyWithTheLockScreenSwitchOn)
{
    // One combination of lock and lock-screen switch, with the mode classes expected in the order
    // the centre lists them.
    struct Case {
        bool locked;
        bool lockScreenSwitch;
        Modes offered;
    };
    // The rows run one after another in the same centre, so each also checks that nothing is
    // carried over from the one before: the mode goes missing in the second row and must be back
    // in the third.
    const Case cases[] = {
        {false, false, {modeClass::today, modeClass::notifications, modeClass::recentCalls}},
        {true, false, {modeClass::today, modeClass::notifications}},
        {true, true, {modeClass::today, modeClass::notifications, modeClass::recentCalls}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "locked " << c.locked << ", switch " << c.lockScreenSwitch);
        // Lock and switch are both set before the pull, because the offered list is read straight
        // after it. The dismissal that ends each pass makes the next pull a new appearance.
        SpringBoard::shared()->setLocked(c.locked);
        home.settings()->setIsVelmoraOnLockScreen(c.lockScreenSwitch);
        centre.pull();
        EXPECT_TRUE(home.recentCallsMode()) << "made at load, whatever the lock";
        EXPECT_EQ(centre.modeClasses(), c.offered);
        centre.dismiss();
    }
}

// Leaving the centre on the recent-calls mode asks for that mode to be selected again at the next
// appearance. The device is locked in between, and the lock has to win over that request.
TEST_F(NotificationCenterTest, LockedWithTheSwitchOffTheHistoryIsNeverShownWhateverAnEarlierAppearanceLeft)
{
    addHistory({{"100"}, {"200"}});
    centre.pull();
    centre.tapSegment(modeClass::recentCalls);
    ASSERT_EQ(centre.shownModeClass(), modeClass::recentCalls);
    centre.dismiss();
    SpringBoard::shared()->setLocked(true);
    centre.pull();
    EXPECT_EQ(centre.modeClasses(), (Modes {modeClass::today, modeClass::notifications}));
    EXPECT_NE(centre.shownModeClass(), modeClass::recentCalls);
    // The mode controller still exists while locked and still hands out a view, so the test has to
    // look at where that view is: it must not be anywhere under the centre's window.
    auto page = msgSend<RefPtr<UIView>>(home.recentCallsMode(), "view"_sel);
    EXPECT_FALSE(page->isDescendantOfView(centre.controller->window().get()))
        << "the list is not on screen at all";
    // The dismissal above already freed this list, so finding it still null shows that the locked
    // appearance did not load it again.
    EXPECT_FALSE(velmora::recents::state().allCalls) << "nor loaded";
}

TEST_F(NotificationCenterTest, LeftOnTheRecentCallsModeTheCentreComesBackOnItOtherwiseThePlatformChooses)
{
    centre.pull();
    EXPECT_EQ(centre.shownModeClass(), modeClass::today) << "the platform's first mode";
    centre.tapSegment(modeClass::recentCalls);
    centre.dismiss();
    // The dismissal records that the recent-calls mode was the one on screen. The next pull acts
    // on this flag, with no tap on the segment.
    EXPECT_TRUE(velmora::nc::modeState().reselectOnAppear);
    centre.pull();
    EXPECT_EQ(centre.shownModeClass(), modeClass::recentCalls);
    // Leaving from another mode must clear the flag again. If it stayed set, the last pull would
    // jump to the recent calls instead of the notifications.
    centre.tapSegment(modeClass::notifications);
    centre.dismiss();
    EXPECT_FALSE(velmora::nc::modeState().reselectOnAppear);
    centre.pull();
    EXPECT_EQ(centre.shownModeClass(), modeClass::notifications) << "no selection forced";
}

// With three or more modes and the recent calls selected, the answer is the mode one place before:
// index 2 answers with the mode at index 1. With fewer than three modes, or another mode selected,
// the answer is the mode at the selected index.
TEST_F(NotificationCenterTest, TheSelectedModeAnswerIsThePlatformModeBeforeTheRecentCallsModeAmongThreeOrMore)
{
    centre.pull();
    auto modes = centre.modeController();
    // This list also holds the recent-calls mode in third place; the two below it are the
    // platform's own and serve as building blocks for the cases.
    auto platformModes = modes->viewControllers();
    RefPtr<NSObject> first = platformModes->objectAtIndex(0), second = platformModes->objectAtIndex(1);
    struct Case {
        const char* name;
        std::vector<RefPtr<NSObject>> list;
        int selected;
        RefPtr<NSObject> answer;
    };
    // The second and fourth cases have only two modes, so the recent-calls mode is its own answer
    // there. In the fourth it stands first, where no mode comes before it.
    const Case cases[] = {
        {"three, recent calls selected", {first, second, home.recentCallsMode()}, 2, second},
        {"two, recent calls selected", {first, home.recentCallsMode()}, 1, home.recentCallsMode()},
        {"three, first selected", {first, second, home.recentCallsMode()}, 0, first},
        {"recent calls first", {home.recentCallsMode(), first}, 0, home.recentCallsMode()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list goes in before the index, since the index is meant as a place in the new list.
        msgSend(modes, "setViewControllers:"_sel,
            NSArray::create(NSArray::Objects(c.list.begin(), c.list.end())));
        msgSend(modes, "_setSelectedSegmentIndex:"_sel, c.selected);
        EXPECT_EQ(velmora::nc::modeState().lastSelectedIndex, c.selected);
        EXPECT_EQ(msgSend<RefPtr<NSObject>>(modes, "selectedViewController"_sel), c.answer);
    }
    // The controller still holds the two modes of the last case. An index of -1 names neither of
    // them, yet it is remembered as given, and the message must then answer the same as the
    // controller's own member function.
    msgSend(modes, "_setSelectedSegmentIndex:"_sel, -1);
    EXPECT_EQ(velmora::nc::modeState().lastSelectedIndex, -1) << "an index out of the list is still kept";
    EXPECT_EQ(
        msgSend<RefPtr<NSObject>>(modes, "selectedViewController"_sel), modes->selectedViewController());
}

TEST_F(NotificationCenterTest, DismissalFreesTheListsAndTheNextAppearanceOfTheModeReloadsThem)
{
    addHistory({{"100"}, {"200"}});
    centre.pull();
    centre.tapSegment(modeClass::recentCalls);
    EXPECT_EQ(allRows(), (std::vector<std::string> {"100:1", "200:1"}));
    centre.dismiss();
    // Both lists are checked, although only the one with all calls was read above.
    EXPECT_FALSE(velmora::recents::state().allCalls);
    EXPECT_FALSE(velmora::recents::state().missedCalls);
    // This call arrives while no list is in memory, so it can only turn up below if the history is
    // read again.
    addHistory({{"300"}});
    // No tap is needed here: the centre was left on the recent-calls mode, so the pull selects it
    // again and that appearance does the reloading.
    centre.pull();
    EXPECT_EQ(allRows(), (std::vector<std::string> {"300:1", "100:1", "200:1"}));
    auto table = msgSend<RefPtr<UITableView>>(
        msgSend<RefPtr<NSObject>>(home.recentCallsMode(), "bulletinViewController"_sel), "tableView"_sel);
    // The table is asked as well as the lists, because it must have taken up the new count and not
    // kept the two rows of the first appearance.
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
}

TEST_F(NotificationCenterTest, APresentationThatEndsShownFreesNothing)
{
    addHistory({{"100"}});
    centre.pull();
    centre.tapSegment(modeClass::recentCalls);
    // Sends the controller's clean-up message directly, with true for a transition that ended with
    // the centre shown. The lists are freed only when it has gone, so the row must still be there.
    msgSend(centre.controller, "_cleanupAfterTransition:"_sel, true);
    EXPECT_EQ(allRows(), (std::vector<std::string> {"100:1"}));
}

} // namespace

namespace {

// The width and height a PNG file's header gives.
std::pair<int, int> pngSize(const std::string& path)
{
    std::ifstream png(path, std::ios::binary);
    // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
    // which puts the width at byte 16 and the height at byte 20. The array starts zeroed, so a
    // file that cannot be opened gives 0 by 0.
    unsigned char header[24] {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    // Joins four bytes, the most significant first, as PNG stores its numbers: 00 00 04 70 becomes
    // 4 * 256 + 112 = 1136.
    auto bigEndian = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {bigEndian(16), bigEndian(20)};
}

RefPtr<UIView> ancestorOf(RefPtr<UIView> view, int generations)
{
    // The walk stops at a view without a superview, so asking for more generations than there are
    // gives null and the comparison in the test fails cleanly.
    for (int i = 0; i < generations && view; ++i)
        view = view->superview();
    return view;
}

TEST_F(NotificationCenterTest, TheListIsSizedAgainstTheCentresContentViewUnderTheStatusBar)
{
    addHistory({{"100"}});
    centre.pull();
    centre.tapSegment(modeClass::recentCalls);
    auto table = msgSend<RefPtr<UIView>>(
        msgSend<RefPtr<NSObject>>(home.recentCallsMode(), "bulletinViewController"_sel), "view"_sel);
    auto content = centre.controller->viewController()->contentView();
    // The list lies four levels below the content view. This is asserted first because the sizes
    // that follow are only meaningful in that arrangement.
    ASSERT_EQ(ancestorOf(table, 4), content);
    // 568 - 94.5 leaves 473.5 points for the list.
    EXPECT_EQ(table->frame().size.height, 568 - 94.5);
    CGRect page = table->superview()->bounds();
    EXPECT_EQ(table->frame().size.height, page.size.height) << "the list ends where the grabber starts";

    // A centre whose content starts lower takes the difference off the list.
    centre.tapSegment(modeClass::notifications);
    // The content's top goes to 60, which is 40 below the 20 points taken off its height here. The
    // list is resized when its mode is selected, which is why the test switches away first and
    // back afterwards.
    content->setFrame(CGRectMake(0, 60, 320, 568 - 20));
    // Read after the move and before the switch back, so the 40 points below are those taken off
    // by selecting the mode again.
    CGFloat before = table->frame().size.height;
    centre.tapSegment(modeClass::recentCalls);
    EXPECT_EQ(table->frame().size.height, before - 40);
}

// Sideways the screen's extent down is its portrait width: the rule takes
// that, and the list still ends where the grabber starts.
TEST_F(NotificationCenterTest, TheListIsSizedInLandscapeAgainstTheScreensShortSide)
{
    // Turned before the pull, so that the first layout of the centre is already the sideways one.
    UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationLandscapeRight);
    addHistory({{"100"}});
    centre.pull();
    centre.tapSegment(modeClass::recentCalls);
    auto table = msgSend<RefPtr<UIView>>(
        msgSend<RefPtr<NSObject>>(home.recentCallsMode(), "bulletinViewController"_sel), "view"_sel);
    ASSERT_EQ(ancestorOf(table, 4), centre.controller->viewController()->contentView());
    // The width is the long side, 568, and the height is 320 - 94.5 = 225.5.
    EXPECT_EQ(table->frame().size, CGSizeMake(568, 320 - 94.5));
    EXPECT_EQ(table->frame().size, table->superview()->bounds().size);

    std::string path = (device.root() / "landscape.png").string();
    ASSERT_TRUE(sim::renderScreen(path).written);
    // Two pixels to a point: 568 by 320 points make 1136 by 640 pixels.
    EXPECT_EQ(pngSize(path), std::make_pair(1136, 640));
}

// Where a view lies in its window, in points.
CGRect frameInWindow(UIView* view)
{
    // In UIKit a null target view stands for the coordinates of the window.
    return view->convertRectToView(view->bounds(), nullptr);
}

// Whether any pixel of the rectangle (in points, at the scale) is near white:
// the rows' names and times on the centre's dark backdrop.
bool hasBrightPixels(cairo_surface_t* png, CGRect rect, double scale)
{
    int width = cairo_image_surface_get_width(png), height = cairo_image_surface_get_height(png);
    int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    // Points become pixels by the scale, so at scale 2 a top edge at 100 starts at pixel row 200.
    // Both loops are clamped to the image: a rectangle partly outside it reads only the part
    // inside, and one wholly outside finds nothing.
    for (int y = std::max(0, int(rect.origin.y * scale));
         y < std::min(height, int(CGRectGetMaxY(rect) * scale)); ++y) {
        for (int x = std::max(0, int(rect.origin.x * scale));
             x < std::min(width, int(CGRectGetMaxX(rect) * scale)); ++x) {
            // Cairo keeps such a pixel as one 32-bit number in the machine's byte order, so it is
            // copied out whole and split by shifts. Rows are stepped by the stride, which may be
            // more than four bytes times the width.
            uint32_t argb;
            std::memcpy(&argb, data + y * stride + 4 * x, 4);
            // All three colours must be above 200, so a strong single colour does not count as
            // white. The top byte is ignored.
            if (((argb >> 16) & 0xff) > 200 && ((argb >> 8) & 0xff) > 200 && (argb & 0xff) > 200)
                return true;
        }
    }
    return false;
}

TEST_F(NotificationCenterTest, TheScreenIsDrawnWholeAtTheDevicesScaleWithTheCentreAndTheList)
{
    addHistory({{"100"}, {"200"}});
    centre.pull();
    centre.tapSegment(modeClass::recentCalls);
    std::string path = (device.root() / "screen.png").string();
    // In place before the screen is drawn, because the texts checked below are the ones it records
    // during that drawing.
    DrawingRecording recording;
    sim::Rendering rendering = sim::renderScreen(path);
    ASSERT_TRUE(rendering.written) << rendering.dump;
    EXPECT_EQ(pngSize(path), std::make_pair(640, 1136));
    for (const char* shown :
        {"SBNotificationCenterHeaderView", "TLVelmoraTableViewCell", "UISegmentedControl"})
        EXPECT_NE(rendering.dump.find(shown), std::string::npos) << shown;
    // Each row drew its caller, and the picture holds it where the row lies.
    std::vector<std::string> texts;
    for (const auto& drawn : recording.operationsOf(DrawingOperation::Kind::Text))
        texts.push_back(drawn.text);
    auto table = msgSend<RefPtr<UITableView>>(
        msgSend<RefPtr<NSObject>>(home.recentCallsMode(), "bulletinViewController"_sel), "tableView"_sel);
    ASSERT_TRUE(table);
    auto cells = table->visibleCells();
    ASSERT_EQ(cells->count(), 2u);
    // Read back from the file, so the pixels checked are those that were really written.
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    for (const char* caller : {"100", "200"}) {
        SCOPED_TRACE(caller);
        EXPECT_NE(std::find(texts.begin(), texts.end(), caller), texts.end()) << "drawn";
    }
    // The recorded texts show what was drawn but not where. The pixels under each cell's own frame
    // supply the place.
    for (const auto& cell : cells->objects())
        EXPECT_TRUE(hasBrightPixels(png, frameInWindow(static_cast<UIView*>(cell.get())), 2))
            << "in the picture";
    // A rectangle of the last row's size, moved down by its height and one more point so that the
    // row's own edge is not caught.
    CGRect belowTheRows = frameInWindow(static_cast<UIView*>(cells->lastObject().get()));
    belowTheRows.origin.y += belowTheRows.size.height + 1;
    EXPECT_FALSE(hasBrightPixels(png, belowTheRows, 2)) << "nothing where no row is";
    cairo_surface_destroy(png);
    EXPECT_EQ(centre.controller->window()->superview(), nullptr) << "the window is given back after drawing";

    centre.dismiss();
    // Draws over the same file and replaces the earlier dump, so the search below sees only the
    // screen after the dismissal.
    rendering = sim::renderScreen(path);
    EXPECT_EQ(rendering.dump.find("TLVelmoraTableViewCell"), std::string::npos) << "the home screen alone";
}

} // namespace
