/*
 * Drives the app switcher's row of people on a simulated phone, from the data it reads to the URLs
 * it opens. A test writes favourites or call history first, since the data source reads them when
 * it loads, and then builds the row or a data source through messages. Taps on the row's view
 * expand and collapse people and press their actions. The results are read from the row's expanded
 * index, its buttons and the application's list of opened URLs.
 */
#include "support/AddressBookBuilder.h"
#include "support/HistoryBuilder.h"
#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"
#include "support/Touches.h"

#include <algorithm>
#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <springboard/SBAppSwitcherController.h>
#include <springboard/SBAppSwitcherPeopleScrollView.h>
#include <uikit/UIApplication.h>

namespace {

class PeopleRowTest : public testing::Test {
protected:
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};

    // The device is a member and so already exists when SetUp runs, which means the address book
    // is written with the simulated phone in place.
    void SetUp() override { people = PeopleBook::write(); }

    // Creates the object with alloc and init messages, as Objective-C code would, and casts the
    // untyped result to T.
    template <typename T> static RefPtr<T> makeByMessages()
    {
        return dynamicDowncast<T>(
            msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(T::classObject(), "alloc"_sel), "init"_sel));
    }

    // A row set up as the app switcher sets its own up, without the gesture
    // recognisers unless asked for.
    RefPtr<SBAppSwitcherPeopleViewController> makeRow(bool gestures = true)
    {
        // Kept in the fixture because the row holds no reference to it; as a local it would be
        // freed on return. A second makeRow in the same test would replace it and so free the
        // first row's source.
        dataSource = makeByMessages<SBAppSwitcherPeopleRecentsPlusFavoritesDataSource>();
        auto row = makeByMessages<SBAppSwitcherPeopleViewController>();
        // The order matters: the source has to be set before it can be configured, and configured,
        // which loads the people, before the scroll view is laid out from their number.
        msgSend(row, "setActiveDataSource:"_sel, static_cast<NSObject*>(dataSource.get()));
        msgSend(row, "_configureDataSourceIfNecessaryAndPossible"_sel);
        msgSend(row, "_configurePeopleScrollView"_sel);
        if (gestures)
            msgSend(row, "_configureGestureRecognizers"_sel);
        return row;
    }

    // A null array gives an empty list, so a test that must tell the two apart checks the array
    // itself. The cast relies on the array holding nothing but people.
    static std::vector<std::string> names(const NSArray* people)
    {
        std::vector<std::string> list;
        for (const auto& person : people ? people->objects() : NSArray::Objects {})
            list.push_back(static_cast<SBAppSwitcherPerson*>(person.get())->displayName()->utf8());
        return list;
    }

    static std::vector<std::string> opened()
    {
        std::vector<std::string> urls;
        for (const auto& url : UIApplication::sharedApplication()->openedURLs())
            urls.push_back(url->absoluteString()->utf8());
        return urls;
    }

    PeopleBook people;
    RefPtr<SBAppSwitcherPeopleRecentsPlusFavoritesDataSource> dataSource;
};

// One action on one number or address. An empty url means that the action is not offered for that
// value.
struct URLCase {
    const char* action;
    const char* value;
    bool isEmail;
    const char* url; // "" for none
};

class PersonURLTest : public testing::TestWithParam<URLCase> { };

// How the number or address goes into the URL is the one rule of CallURL.h,
// tested with the row's and the card's (tests/recents/CallURLTests.cpp).
TEST_P(PersonURLTest, EachActionMakesItsURLFromTheNumberOrAddress)
{
    const URLCase& c = GetParam();
    EXPECT_EQ(SBAppSwitcherPerson::urlString(c.action, c.value, c.isEmail), c.url);
}

// An address keeps its @ while a space in it becomes %20. The last three have no URL: an address
// cannot be called, an empty number has nothing to call, and "mail" is not an action known here.
INSTANTIATE_TEST_SUITE_P(Actions, PersonURLTest,
    testing::Values(URLCase {"call", "+16465550133", false, "tel://+16465550133"},
        URLCase {"message", "+16465550133", false, "sms:+16465550133"},
        URLCase {"facetime", "2125550147", false, "facetime://2125550147"},
        URLCase {"facetime-audio", "2125550147", false, "facetime-audio://2125550147"},
        URLCase {"facetime", "anna@example.com", true, "facetime://anna@example.com"},
        URLCase {"message", "a b@example.com", true, "sms:a%20b@example.com"},
        URLCase {"call", "anna@example.com", true, ""}, URLCase {"call", "", false, ""},
        URLCase {"mail", "2125550147", false, ""}));

TEST_F(PeopleRowTest, FavouritesFollowTheListInItsOrderLeavingOutWhatTheBookLacks)
{
    auto missing = people.clara;
    missing.identifier += 100;
    auto wrongProperty = people.ben;
    wrongProperty.property = addressbook::emailProperty;
    // Six entries, three of which resolve. One has an identifier the book lacks, one pairs Ben's
    // phone entry with the email property, and one names no person in the book. The rest keep the
    // order given here.
    PeopleBook::favor({people.clara, people.annaEmail, missing, wrongProperty, {999, 3, 0}, people.ben});
    auto source = makeByMessages<SBAppSwitcherPeopleRecentsPlusFavoritesDataSource>();
    EXPECT_FALSE(source->favoritePeople()) << "nothing is read before the row configures its data source";
    source->loadPeople();
    EXPECT_EQ(names(source->favoritePeople().get()),
        (std::vector<std::string> {"Clara Jones", "Anna Smith", "Ben Carter"}));
    ASSERT_EQ(source->favoritePeople()->count(), 3u);
    auto anna = dynamicDowncast<SBAppSwitcherPerson>(source->favoritePeople()->objectAtIndex(1));
    EXPECT_EQ(anna->value()->utf8(), "anna@example.com");
    EXPECT_EQ(anna->initials()->utf8(), "AS");
}

TEST_F(PeopleRowTest, WithoutAListThereAreNoFavouritesAndAnEmptyListIsASection)
{
    // A missing list and an empty one differ: without a list the favourites are null and add no
    // section, while an empty list is an array of none and adds one.
    auto source = makeByMessages<SBAppSwitcherPeopleRecentsPlusFavoritesDataSource>();
    source->loadPeople();
    EXPECT_FALSE(source->favoritePeople());
    EXPECT_EQ(source->numberOfSections(), 1) << "the recent people, none";
    PeopleBook::favor({});
    // Loading again reads the list written since the first load.
    source->loadPeople();
    ASSERT_TRUE(source->favoritePeople());
    EXPECT_EQ(source->favoritePeople()->count(), 0u);
    EXPECT_EQ(source->numberOfSections(), 2);
}

TEST_F(PeopleRowTest, RecentPeopleAreTheKnownCallersOfTheNewestCallsOnceEach)
{
    // The newest call comes first. Clara is taken from the first call, the second number is in
    // nobody's entry, and Anna is taken from her address. The fourth call is Clara again, written
    // with its country code, and the fifth is Anna's telephone, so both are dropped as repeats.
    addHistory({{"6465550133"}, {"+1 202-555-0143"}, {"anna@example.com"}, {"+16465550133"}, {"4155552671"}});
    auto source = makeByMessages<SBAppSwitcherPeopleRecentsPlusFavoritesDataSource>();
    source->loadPeople();
    EXPECT_EQ(names(source->recentPeople().get()), (std::vector<std::string> {"Clara Jones", "Anna Smith"}));
    EXPECT_EQ(dynamicDowncast<SBAppSwitcherPerson>(source->recentPeople()->objectAtIndex(1))->value()->utf8(),
        "anna@example.com")
        << "reached at the address the call came from";
}

TEST_F(PeopleRowTest, ARowShowsItsSectionsAndIsAsWideAsItsPeople)
{
    PeopleBook::favor({people.ben, people.annaMobile});
    addHistory({{"6465550133"}});
    auto row = makeRow();
    EXPECT_EQ(names(row->displayedPeople().get()),
        (std::vector<std::string> {"Clara Jones", "Ben Carter", "Anna Smith"}))
        << "recents, then favourites";
    auto view = dynamicDowncast<SBAppSwitcherPeopleScrollView>(row->view());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 320, 162));
    // Three columns of 70 and 10 points besides make 220, less than the 320 of the view.
    EXPECT_EQ(view->contentSize(), CGSizeMake(3 * 70 + 10, 162));
}

// A finger on a person's column, or where the row has nobody.
bool tapPerson(SBAppSwitcherPeopleScrollView& view, NSUInteger index)
{
    auto column = view.viewForPersonAtIndex(index);
    // Beyond the last person there is no column to tap, so the touch goes to where one would be.
    // It is still sent, which lets a test check that the row ignores it, and false reports that
    // nobody was there.
    if (!column) {
        touches::tapAt(touches::middleOf(
            &view, CGRectMake(SBAppSwitcherPeopleViewController::margin + 70 * CGFloat(index), 0, 70, 162)));
        return false;
    }
    return touches::tap(column.get());
}

bool tapAction(SBAppSwitcherPeopleScrollView& view, const char* action)
{
    // There is no button while the person is collapsed or when the action does not suit the value.
    // In that case nothing is touched and the result is false.
    auto button = view.buttonForAction(NSString::create(action).get());
    return button && touches::tap(button.get());
}

// A row of a thousand favourites makes the columns its view shows, and those
// scrolled into view at the next layout, each where the whole row puts it.
TEST_F(PeopleRowTest, ColumnsAreMadeForThePeopleInView)
{
    // The same favourite a thousand times over: unlike recent callers, repeated favourites each
    // keep a column.
    std::vector<addressbook::Favorite> many(1000, people.ben);
    PeopleBook::favor(many);
    auto row = makeRow();
    auto view = dynamicDowncast<SBAppSwitcherPeopleScrollView>(row->view());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->contentSize(), CGSizeMake(1000 * 70 + 10, 162));
    // Sorted by position, because the order of the subviews need not follow the order of the
    // people.
    auto columnsAt = [&] {
        std::vector<CGFloat> x;
        for (auto& column : view->subviewList())
            x.push_back(column->frame().origin.x);
        std::sort(x.begin(), x.end());
        return x;
    };
    // 320 points wide: people 0 to 4 show.
    EXPECT_EQ(columnsAt(), (std::vector<CGFloat> {5, 75, 145, 215, 285}));
    // The view now shows 35000 to 35320. Person 499 starts at 34935 and reaches to 35005, so a
    // sliver still shows, and person 504 starts at 35285. That makes six, and the first five
    // columns are kept.
    view->setContentOffset(CGPointMake(70 * 500, 0));
    view->layoutIfNeeded();
    auto x = columnsAt();
    ASSERT_EQ(x.size(), 11u) << "the first five and the six from person 499 on";
    EXPECT_EQ(x[5], 5 + 70 * 499);
    EXPECT_EQ(x[10], 5 + 70 * 504);
    auto window = touches::showOnScreen(view.get());
    EXPECT_TRUE(tapPerson(*view, 502));
    EXPECT_EQ(row->expandedIndex(), 502);
    EXPECT_FALSE(row->actionButtons().empty());
}

TEST_F(PeopleRowTest, ATapExpandsAPersonAnotherCollapsesAndNilCollapsesWhoeverIsExpanded)
{
    PeopleBook::favor({people.annaMobile, people.ben, people.clara});
    auto row = makeRow();
    auto view = dynamicDowncast<SBAppSwitcherPeopleScrollView>(row->view());
    auto window = touches::showOnScreen(view.get());
    EXPECT_TRUE(tapPerson(*view, 1));
    EXPECT_EQ(row->expandedIndex(), 1);
    EXPECT_EQ(row->actionButtons().size(), 4u) << "call, message, FaceTime and FaceTime audio";
    EXPECT_TRUE(tapPerson(*view, 2));
    EXPECT_EQ(row->expandedIndex(), 2) << "another person takes over";
    // A tap on the person already expanded collapses them, and -1 stands for nobody.
    EXPECT_TRUE(tapPerson(*view, 2));
    EXPECT_EQ(row->expandedIndex(), -1);
    EXPECT_TRUE(row->actionButtons().empty());
    tapPerson(*view, 0);
    // Sent straight to the row, since no touch can stand for a nil item.
    msgSend(row, "tappedExpandCollapseForItem:"_sel, static_cast<NSObject*>(nullptr));
    EXPECT_EQ(row->expandedIndex(), -1);
    EXPECT_FALSE(tapPerson(*view, 3)) << "nobody there";
    EXPECT_EQ(row->expandedIndex(), -1);
}

TEST_F(PeopleRowTest, TapsReachTheRowOnlyOnceItsGestureRecognisersAreConfigured)
{
    PeopleBook::favor({people.annaMobile});
    auto row = makeRow(false);
    auto view = dynamicDowncast<SBAppSwitcherPeopleScrollView>(row->view());
    auto window = touches::showOnScreen(view.get());
    // The column is there and is touched, but the row has no recogniser to hear of it, so nobody
    // expands.
    tapPerson(*view, 0);
    EXPECT_EQ(row->expandedIndex(), -1);
}

TEST_F(PeopleRowTest, AnActionOpensItsURLAndCollapsesThePerson)
{
    // The same person twice: index 0 is reached at a telephone number, index 1 at an address, so
    // the two offer different actions.
    PeopleBook::favor({people.annaMobile, people.annaEmail});
    auto row = makeRow();
    auto view = dynamicDowncast<SBAppSwitcherPeopleScrollView>(row->view());
    auto window = touches::showOnScreen(view.get());
    EXPECT_FALSE(tapAction(*view, "call")) << "not expanded";
    tapPerson(*view, 1);
    EXPECT_FALSE(tapAction(*view, "call")) << "an address has no call";
    EXPECT_TRUE(tapAction(*view, "facetime"));
    EXPECT_EQ(row->expandedIndex(), -1);
    tapPerson(*view, 0);
    EXPECT_TRUE(tapAction(*view, "message")) << "the row's tap leaves the button its own";
    // The book's number is written "(415) 555-2671", and its space is escaped in the URL.
    EXPECT_EQ(opened(), (std::vector<std::string> {"facetime://anna@example.com", "sms:(415)%20555-2671"}));
}

// The row does not keep its data source: one freed while the row still uses
// it is the crash a phone would have.
TEST_F(PeopleRowTest, ARowWhoseDataSourceWasFreedIsAZombieReportAtItsNextUse)
{
    PeopleBook::favor({people.ben});
    auto row = makeRow();
    EXPECT_EQ(dataSource->retainCount(), 1u) << "only the test keeps it";
    // Drops the last reference, so the row is left pointing at a freed object.
    dataSource = nullptr;
    // EXPECT_DEATH runs the message in a child process, so the crash does not end the test run.
    // The text is a regular expression, hence the escaped brackets.
    EXPECT_DEATH(msgSend(row, "_configurePeopleScrollView"_sel),
        "-\\[SBAppSwitcherPeopleRecentsPlusFavoritesDataSource numberOfSections\\]: message sent to "
        "deallocated instance");
}

TEST_F(PeopleRowTest, ThePlatformsSwitcherKeepsOneRowOfItsOwnWithRecentsAndFavourites)
{
    // Both lists are written before the shared switcher is asked for its row, whose people are
    // then there without any configuring by the test.
    PeopleBook::favor({people.ben});
    addHistory({{"4155552671"}});
    auto switcher = SBAppSwitcherController::sharedInstance();
    auto row = switcher->peopleViewController();
    EXPECT_EQ(row, switcher->peopleViewController());
    EXPECT_EQ(row->activeDataSource(), RefPtr<NSObject>(switcher->peopleDataSource()));
    EXPECT_EQ(names(row->displayedPeople().get()), (std::vector<std::string> {"Anna Smith", "Ben Carter"}));
    EXPECT_EQ(row->legibilitySettings(), _UILegibilitySettings::sharedInstanceForStyle(nullptr, 1));
    // A style without settings gives null.
    EXPECT_FALSE(_UILegibilitySettings::sharedInstanceForStyle(nullptr, 7));
}

} // namespace
