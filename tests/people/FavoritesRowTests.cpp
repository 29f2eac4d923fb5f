/*
 * Checks how the favourites row is attached to the recent-calls list and how it follows a finger.
 * At an appearance the table is moved into a clipping container and the row is parked just above
 * it, out of sight. Dragging the list down brings the row with it, and the release decides whether
 * it stays or is parked again. The tests call showList() before drag(), which needs the table, and
 * release() lets the bounce finish before positions are read. The row belongs to a shared
 * controller, so it outlives a single appearance.
 */
#include "FavoritesRowFixture.h"

#include <foundation/NSArray.h>

namespace {

using velmora::people::containerTag;
using velmora::people::rowTag;
using velmora::people::tableTag;

TEST_F(FavoritesRowTest, TheFirstAppearanceMovesTheTableIntoAContainerWithTheRowParkedAboveIt)
{
    showList();
    auto container = firstSubview();
    EXPECT_EQ(container->tag(), containerTag);
    EXPECT_TRUE(container->clipsToBounds());
    // The container covers the whole 320 by 568 screen and clips, which is what hides the row
    // parked above its top edge.
    EXPECT_EQ(container->frame(), CGRectMake(0, 0, 320, 568));
    EXPECT_EQ(table->superview(), container);
    EXPECT_EQ(table->tag(), tableTag);
    EXPECT_EQ(table->frame().origin.y, 0);
    EXPECT_EQ(row()->superview(), container);
    EXPECT_EQ(row()->tag(), rowTag);
    // Parked means a top of minus its own height: -162 + 162 puts its lower edge at 0, where the
    // table begins.
    EXPECT_EQ(row()->frame(), CGRectMake(0, -162, 320, 162));
    EXPECT_EQ(modeView()->subviewList().size(), 1u) << "the table left the mode's view";

    centre.dismiss();
    showList();
    // Comparing the object shows that a second appearance finds the container already there and
    // does not wrap the table again.
    EXPECT_EQ(firstSubview(), container) << "built once per mode view";
}

struct OrientationCase {
    UIInterfaceOrientation orientation;
    CGSize container;
};

class FavoritesRowOrientationTest : public FavoritesRowTest,
                                    public testing::WithParamInterface<OrientationCase> { };

TEST_P(FavoritesRowOrientationTest, TheContainerTakesTheScreenAsOrientedAndTheRowItsWidth)
{
    // The orientation is set first because the container gets its size when the list appears.
    UIApplication::sharedApplication()->setStatusBarOrientation(GetParam().orientation);
    showList();
    EXPECT_EQ(firstSubview()->frame().size, GetParam().container);
    EXPECT_EQ(row()->frame(), CGRectMake(0, -162, GetParam().container.width, 162));
}

INSTANTIATE_TEST_SUITE_P(Orientations, FavoritesRowOrientationTest,
    testing::Values(OrientationCase {UIInterfaceOrientationPortrait, {320, 568}},
        OrientationCase {UIInterfaceOrientationPortraitUpsideDown, {320, 568}},
        OrientationCase {UIInterfaceOrientationLandscapeRight, {568, 320}},
        OrientationCase {UIInterfaceOrientationLandscapeLeft, {568, 320}}),
    [](const auto& info) { return "Orientation" + std::to_string(info.param.orientation); });

TEST_F(FavoritesRowTest, FavouritesOffTakeTheRowOutAndOnAgainParkItInTheSameContainer)
{
    showList();
    auto container = firstSubview();
    // 150 points is past the 132 at which a release keeps the row in view.
    drag({150});
    release();
    ASSERT_GT(table->frame().origin.y, 0) << "the row is shown";
    centre.dismiss();

    home.settings()->setIsVelmoraFavoritesEnabled(false);
    showList();
    // Switching the favourites off takes effect at the next appearance: the row leaves its
    // superview, while the table stays inside the container and goes back to the top.
    EXPECT_FALSE(row()->superview());
    EXPECT_EQ(firstSubview(), container) << "the container stays";
    EXPECT_EQ(table->frame().origin.y, 0);
    drag({150});
    EXPECT_EQ(table->frame().origin.y, 0) << "a drag leaves the table alone";
    release();
    centre.dismiss();

    home.settings()->setIsVelmoraFavoritesEnabled(true);
    showList();
    EXPECT_EQ(row()->superview(), container);
    EXPECT_EQ(row()->frame().origin.y, -162);
    EXPECT_EQ(table->frame().origin.y, 0);
}

TEST_F(FavoritesRowTest, WithTheSystemOffNothingIsArranged)
{
    home.settings()->setIsVelmoraEnabled(false);
    // Only pulled down, without showList(): with the system off there is no recent-calls segment
    // to tap.
    centre.pull();
    EXPECT_FALSE(velmora::people::existingPeopleViewController());
}

class FavoritesRowDeviceTest : public FavoritesRowTest, public testing::WithParamInterface<const char*> { };

TEST_P(FavoritesRowDeviceTest, IPadsAndIPodsNeverArrangeNorDrag)
{
    // Only the model is replaced in a copy of the current description, so screen and system stay
    // as they were. It is set before the first appearance, which is when the row would be
    // arranged.
    auto description = device::current();
    description.model = GetParam();
    device.environment().setDevice(description);
    showList();
    EXPECT_EQ(firstSubview(), table) << "no container";
    EXPECT_FALSE(velmora::people::existingPeopleViewController());
    // row() goes through the shared controller and gets a view even on these devices, so the check
    // above that no controller exists has to come before it. The frame is kept to show that a drag
    // does not move the row.
    CGRect parked = row()->frame();
    drag({200});
    EXPECT_EQ(row()->frame(), parked);
    EXPECT_EQ(table->frame().origin.y, 0);
    release();
    EXPECT_EQ(row()->frame(), parked);
}

// The first four characters give iPad and iPod, leaving out the comma that a test name may not
// contain.
INSTANTIATE_TEST_SUITE_P(Devices, FavoritesRowDeviceTest, testing::Values("iPad4,1", "iPod5,1"),
    [](const auto& info) { return std::string(info.param).substr(0, 4); });

// The platform's row does not keep its data source; the plug-in keeps the
// one it made for as long as the process runs.
TEST_F(FavoritesRowTest, ThePluginKeepsTheRowsDataSourceForTheProcesssLife)
{
    showList();
    auto dataSource = msgSend<RefPtr<NSObject>>(rowController(), "activeDataSource"_sel);
    ASSERT_TRUE(dataSource);
    EXPECT_STREQ(object_getClassName(dataSource.get()), velmora::people::peopleDataSourceClassName);
    EXPECT_GE(dataSource->retainCount(), 2u) << "this test's reference and the plug-in's";
    // The test gives up its own reference and then has the row configured again. That works only
    // if somebody else still owns the data source, and it must still supply both favourites.
    dataSource = nullptr;
    msgSend(rowController(), "_configurePeopleScrollView"_sel);
    EXPECT_EQ(msgSend<RefPtr<NSArray>>(row(), "_displayedPeople"_sel)->count(), 2u);
}

TEST_F(FavoritesRowTest, TheContentIsSeventyPointsAPersonAndTen)
{
    struct Case {
        std::vector<addressbook::Favorite> favorites;
        CGFloat width;
    };
    // The width is 70 times the number of people plus 10: three give 220, none give 10 and one
    // gives 80.
    for (const Case& c : {Case {{people.annaMobile, people.ben, people.clara}, 220}, Case {{}, 10},
             Case {{people.clara}, 80}}) {
        PeopleBook::favor(c.favorites);
        // A new controller is made for each list, after the list is written, instead of using the
        // shared one.
        auto made = velmora::people::makePeopleViewController();
        auto view = msgSend<RefPtr<UIScrollView>>(made.controller, "view"_sel);
        EXPECT_EQ(view->contentSize(), CGSizeMake(c.width, 162)) << c.favorites.size() << " favourites";
        EXPECT_EQ(view->frame(), CGRectMake(0, 0, 320, 162));
        EXPECT_EQ(view->tag(), rowTag);
    }
}

TEST_F(FavoritesRowTest, TheRowShowsFavouritesOnlyAndCountsASectionForAnyFavouritesArray)
{
    addHistory({{"6465550133"}});
    // Makes a fresh data source on each call, so one that has loaded can be compared with one that
    // has not.
    auto dataSource = [] {
        return msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(objc_getClass(velmora::people::peopleDataSourceClassName), "alloc"_sel),
            "init"_sel);
    };
    auto loaded = dataSource();
    msgSend(loaded, "loadPeople"_sel);
    EXPECT_FALSE(msgSend<RefPtr<NSObject>>(loaded, "recentPeople"_sel))
        << "Clara called, but is no favourite";
    EXPECT_EQ(msgSend<NSInteger>(loaded, "numberOfSections"_sel), 1);
    EXPECT_EQ(msgSend<NSInteger>(dataSource(), "numberOfSections"_sel), 0) << "no favourites array yet";

    // A removed file and an empty list are different: without the file there is no favourites
    // array and no section, while an empty array still counts as one section.
    std::filesystem::remove(foundation::resolveDevicePath(addressbook::favoritesListPath));
    msgSend(loaded, "loadPeople"_sel);
    EXPECT_EQ(msgSend<NSInteger>(loaded, "numberOfSections"_sel), 0) << "no favourites list at all";
    PeopleBook::favor({});
    msgSend(loaded, "loadPeople"_sel);
    EXPECT_EQ(msgSend<NSInteger>(loaded, "numberOfSections"_sel), 1) << "an empty list";

    // With the empty list still in place, a row can be made and simply shows nobody.
    auto row = velmora::people::makePeopleViewController();
    EXPECT_EQ(msgSend<RefPtr<NSArray>>(
                  msgSend<RefPtr<NSObject>>(row.controller, "view"_sel), "_displayedPeople"_sel)
                  ->count(),
        0u);
}

TEST_F(FavoritesRowTest, DraggingDownBringsTheRowDownWithTheContent)
{
    showList();
    drag({50});
    EXPECT_EQ(table->contentOffset().y, -50);
    // -162 + 50 = -112. The table's frame stays put while the finger is down; only its content
    // offset moves.
    EXPECT_EQ(row()->frame().origin.y, -112) << "its bottom edge on the content's top";
    EXPECT_EQ(table->frame().origin.y, 0);
    // The finger has not been lifted, so this adds to the first drag: 110 points in all, and -162
    // + 110 = -52.
    drag({60});
    EXPECT_EQ(row()->frame().origin.y, -52);
}

// A pull in points, and the tops of the row and the table once the finger has gone.
struct ReleaseCase {
    CGFloat pull;
    CGFloat rowY;
    CGFloat tableY;
};

class FavoritesRowReleaseTest : public FavoritesRowTest, public testing::WithParamInterface<ReleaseCase> { };

TEST_P(FavoritesRowReleaseTest, AReleaseAtThirtyLessThanTheRowShowsItAnyLessParksIt)
{
    showList();
    drag({GetParam().pull});
    // A stray value, so that the zero expected below must come from the release.
    velmora::people::rememberedPullOffset() = -7;
    release();
    EXPECT_EQ(row()->frame().origin.y, GetParam().rowY);
    EXPECT_EQ(table->frame().origin.y, GetParam().tableY);
    EXPECT_EQ(velmora::people::rememberedPullOffset(), 0);
    EXPECT_EQ(table->contentOffset().y, 0) << "the content bounced back";
}

// The limit is 162 - 30 = 132: a pull of exactly 132 shows the row and 131 parks it. A pull of 200
// ends in the same place as 132, since the resting position does not depend on how far the finger
// went.
INSTANTIATE_TEST_SUITE_P(Pulls, FavoritesRowReleaseTest,
    testing::Values(ReleaseCase {132, -20, 132}, ReleaseCase {200, -20, 132}, ReleaseCase {131, -162, 0},
        ReleaseCase {20, -162, 0}),
    [](const auto& info) { return "Pull" + std::to_string(int(info.param.pull)); });

TEST_F(FavoritesRowTest, PushingTheListUpTakesTheShownRowAwayWithIt)
{
    showList();
    drag({140});
    release();
    // From its resting place at -20 the row goes up by 30 to -50. The table's top follows the
    // row's lower edge, -50 + 162 = 112, and so does not simply drop by 30 from 132.
    drag({-30});
    EXPECT_EQ(velmora::people::rememberedPullOffset(), 30);
    EXPECT_EQ(row()->frame().origin.y, -50);
    EXPECT_EQ(table->frame().origin.y, 112);
    // Another 112 points bring the row to exactly -162 and the table to 0.
    drag({-112});
    EXPECT_EQ(row()->frame().origin.y, -162) << "out of sight";
    EXPECT_EQ(table->frame().origin.y, 0);
    // Pushing on must not carry either of them past the parked position.
    drag({-50});
    EXPECT_EQ(row()->frame().origin.y, -162) << "and left there";
    release();
    EXPECT_EQ(table->frame().origin.y, 0);
}

TEST_F(FavoritesRowTest, AnAppearanceParksTheRowAgain)
{
    showList();
    drag({150});
    release();
    // The row is still in view when the centre goes, so it is the second appearance that has to
    // start with it parked.
    centre.dismiss();
    showList();
    EXPECT_EQ(row()->frame().origin.y, -162);
    EXPECT_EQ(table->frame().origin.y, 0);
}

// While a finger holds the list pulled down, the list lies over the row it
// brings into view (the row is the container's first subview): a finger on
// a person meets the list. Released, the list moves below the row, whose
// people then take a tap, and the list's bottom is pushed off the screen,
// where no finger reaches what lies there.
TEST_F(FavoritesRowTest, WhileTheListIsHeldDownItCoversTheRowOnceReleasedThePeopleTakeTaps)
{
    showList();
    drag({150});
    auto person = row()->viewForPersonAtIndex(0);
    ASSERT_TRUE(person);
    // Taken while the finger is still down; after the release the point is worked out again,
    // because the row has moved to its resting place.
    CGPoint onPerson = touches::middleOf(person.get());
    EXPECT_EQ(UIDigitizer::hitTest(onPerson).view, table) << "the list, not the person";
    release();
    EXPECT_TRUE(touches::reaches(touches::middleOf(person.get()), person.get()));
    EXPECT_TRUE(touches::tap(person.get()));
    EXPECT_EQ(row()->expandedPersonIndex(), 0);
    CGRect screen = UIScreenBoundsForStatusBarOrientation();
    CGRect list = table->convertRectToView(table->bounds(), nullptr);
    EXPECT_GT(CGRectGetMaxY(list), CGRectGetMaxY(screen));
    // Ten points below the screen's lower edge, at 578 in portrait. The list reaches beyond that
    // edge, yet a touch there must find no view.
    EXPECT_FALSE(UIDigitizer::hitTest({160, CGRectGetMaxY(screen) + 10}).view) << "off the screen";
}

} // namespace
