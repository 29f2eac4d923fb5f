// The bulletin feed keeps pushing updates into the recent-calls screen, whose
// table shows calls: each of the feed's operations is dropped there while the
// system is enabled, and reaches the platform on any other mode. The section
// header's clear button on the recent-calls list asks for the clear-all sheet.

#include "NotificationCenterFixture.h"

#include <foundation/NSNotification.h>
#include <foundation/NSNotificationCenter.h>
#include <springboard/SBNotificationCenterHeaderView.h>
#include <substrate/Substrate.h>
#include <uikit/UIActionSheet.h>

#include <functional>

#include "RecentCallsModeController.h"
#include <map>

// Who asked for the clear-all sheet by notification, by the view it named.
class SheetRequests : public NSObject {
    // Registered with the runtime because the notification center delivers by selector: it sends
    // posted: to an object, which a plain C++ class could not answer. Each delivery adds one entry
    // to views, so the vector's size is the number of requests and its order is their order.
    VM_DECLARE_CLASS(SheetRequests, NSObject)
public:
    void posted(NSObject* notification)
    {
        auto info = msgSend<RefPtr<NSDictionary>>(notification, "userInfo"_sel);
        // A notification without user info still adds a null entry, so the count stays right and a
        // test that expects a view fails on the null instead of on a missing element.
        views.push_back(info ? info->get("view") : nullptr);
    }
    std::vector<RefPtr<NSObject>> views;

protected:
    SheetRequests() = default;
};

VM_DEFINE_CLASS(SheetRequests)

void SheetRequests::registerClass(rt::ClassBuilder<SheetRequests>& b)
{
    // Binds the selector that ClearButtonTest names when it adds its observer; the two strings
    // must stay equal or the notification has no method to reach.
    b.method<&SheetRequests::posted>("posted:");
}

namespace {

// How often each table was told to change its rows.
std::map<const NSObject*, int> s_tableUpdates;

// N keeps the instantiations apart. The insert, delete and reload row methods share one signature,
// so without a number of their own they would share a single previous pointer, and the last hook
// installed would overwrite what the earlier ones have to call. The table's own behaviour is kept,
// since the count is taken and the call then goes on.
template <int N, typename... A> struct CountedTableUpdate {
    // Filled by MSHookMessageEx with the implementation that was in place before; hooked relies on
    // it being set by the time a table is told anything.
    static inline void (*previous)(id, SEL, A...) = nullptr;
    static void hooked(id self, SEL cmd, A... arguments)
    {
        // The map makes a zero entry for a table seen for the first time. Keys are bare addresses
        // that keep nothing alive, so the counts mean something only while the table under test
        // exists.
        ++s_tableUpdates[self];
        previous(self, cmd, arguments...);
    }
};

void countTableUpdates()
{
    // The static initialiser runs once per process, however many tests call this. A second round
    // would find hooked already in place and store it as its own previous, and the first table
    // update would then call itself without end.
    static bool hooked = [] {
        Class table = UITableView::classObject();
        MSHookMessageEx(
            table, "reloadData"_sel, &CountedTableUpdate<0>::hooked, &CountedTableUpdate<0>::previous);
        using Insert = CountedTableUpdate<1, id, NSInteger>;
        using Delete = CountedTableUpdate<2, id, NSInteger>;
        using Reload = CountedTableUpdate<3, id, NSInteger>;
        MSHookMessageEx(
            table, "insertRowsAtIndexPaths:withRowAnimation:"_sel, &Insert::hooked, &Insert::previous);
        MSHookMessageEx(
            table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel, &Delete::hooked, &Delete::previous);
        MSHookMessageEx(
            table, "reloadRowsAtIndexPaths:withRowAnimation:"_sel, &Reload::hooked, &Reload::previous);
        return true;
    }();
    (void)hooked;
}

using Send = std::function<NSInteger(NSObject* bulletins)>; // the result, or -1 for none

// Built anew for each run of a case, because the operations change these objects: a child joins
// its parent's list, and a section keeps the bulletins it was given. Here fresh and b4 start
// outside the screen as material for inserts and replacements, while secondChild waits for the
// add-child case.
struct Objects {
    RefPtr<SBBulletinSectionInfo> first = SBBulletinSectionInfo::create("s1", "Calendar");
    RefPtr<SBBulletinSectionInfo> second = SBBulletinSectionInfo::create("s2", "Mail");
    RefPtr<SBBulletinSectionInfo> fresh = SBBulletinSectionInfo::create("s3", "Reminders");
    RefPtr<SBBulletinInfo> b1 = SBBulletinInfo::create("b1", "one");
    RefPtr<SBBulletinInfo> b2 = SBBulletinInfo::create("b2", "two");
    RefPtr<SBBulletinInfo> b3 = SBBulletinInfo::create("b3", "three");
    RefPtr<SBBulletinInfo> b4 = SBBulletinInfo::create("b4", "four");
    // The last argument names the parent by identifier, so adding this bulletin to s1 puts it
    // under b1 and not in a row of its own: the text then reads b1+1.
    RefPtr<SBBulletinInfo> child = SBBulletinInfo::create("c1", "reply", "", "b1");
    RefPtr<SBBulletinInfo> secondChild = SBBulletinInfo::create("c2", "reply", "", "b1");
};

// One operation and the way to send it. The selector text is used for the failure trace; send
// returns -1 for a message without a result, otherwise 0 or 1 for the NO or YES it answered.
struct GuardCase {
    const char* operation;
    std::function<NSInteger(NSObject*, Objects&)> send;
};

// Gives the lambdas for void messages an NSInteger return type, and a value that no BOOL answer
// can be mistaken for.
NSInteger none()
{
    return -1;
}

// The table of operations, each sent with arguments that make a visible difference on the screen
// filledScreen builds. A case that left the platform's screen as it was and answered nothing would
// fail there, which is what shows that the same message was really dropped on the recent-calls
// screen.
const std::vector<GuardCase>& guardCases()
{
    using O = Objects;
    using Op = SBBulletinViewController::Operation;
    static const std::vector<GuardCase> cases = {
        {"insertSection:beforeSection:",
            [](NSObject* b, O& o) {
                msgSend(b, "insertSection:beforeSection:"_sel, o.fresh, o.first);
                return none();
            }},
        {"moveSection:beforeSection:",
            [](NSObject* b, O& o) {
                // The second section goes in front of the first, as they already stand s1, s2; the
                // opposite request would change nothing to observe.
                msgSend(b, "moveSection:beforeSection:"_sel, o.second, o.first);
                return none();
            }},
        {"removeSection:",
            [](NSObject* b, O& o) {
                msgSend(b, "removeSection:"_sel, o.second);
                return none();
            }},
        {"replaceWithSection:section:",
            [](NSObject* b, O& o) {
                msgSend(b, "replaceWithSection:section:"_sel, o.fresh, o.second);
                return none();
            }},
        {"reloadSections:",
            [](NSObject* b, O& o) {
                // A reload leaves sections and bulletins as they are, so the description stays
                // equal and the hooked table methods have to reveal that the update arrived.
                msgSend(b, "reloadSections:"_sel, NSArray::create({RefPtr<NSObject>(o.first)}));
                return none();
            }},
        {"reloadBulletins:inSection:",
            [](NSObject* b, O& o) {
                msgSend(
                    b, "reloadBulletins:inSection:"_sel, NSArray::create({RefPtr<NSObject>(o.b1)}), o.first);
                return none();
            }},
        {"replaceWithBulletin:bulletin:inSection:",
            [](NSObject* b, O& o) {
                msgSend(b, "replaceWithBulletin:bulletin:inSection:"_sel, o.b4, o.b1, o.first);
                return none();
            }},
        {"moveBulletin:inSection:beforeBulletin:inSection:",
            [](NSObject* b, O& o) {
                // For the same reason as with sections, b2 is moved ahead of b1: the list goes
                // from b1, b2 to b2, b1.
                msgSend(
                    b, "moveBulletin:inSection:beforeBulletin:inSection:"_sel, o.b2, o.first, o.b1, o.first);
                return none();
            }},
        {"removeBulletin:inSection:",
            [](NSObject* b, O& o) {
                msgSend(b, "removeBulletin:inSection:"_sel, o.b2, o.first);
                return none();
            }},
        {"addBulletin:inSection:",
            [](NSObject* b, O& o) {
                msgSend(b, "addBulletin:inSection:"_sel, o.b4, o.second);
                return none();
            }},
        {"insertBulletin:beforeBulletin:inSection:",
            [](NSObject* b, O& o) {
                msgSend(b, "insertBulletin:beforeBulletin:inSection:"_sel, o.b4, o.b2, o.first);
                return none();
            }},
        {"_performReplacementOperation:",
            [](NSObject* b, O&) {
                // The block touches nothing and returns true, so neither the sections nor the rows
                // need change. The answer is the evidence here: 1 when the platform ran the
                // operation, 0 when it was dropped.
                return NSInteger(
                    msgSend<bool>(b, "_performReplacementOperation:"_sel, Op([](bool) { return true; })));
            }},
        {"_performMoveOperation:",
            [](NSObject* b, O&) {
                return NSInteger(
                    msgSend<bool>(b, "_performMoveOperation:"_sel, Op([](bool) { return true; })));
            }},
        {"_performRemovalOperation:",
            [](NSObject* b, O&) {
                return NSInteger(
                    msgSend<bool>(b, "_performRemovalOperation:"_sel, Op([](bool) { return true; })));
            }},
        {"_performInsertionOperation:",
            [](NSObject* b, O&) {
                return NSInteger(
                    msgSend<bool>(b, "_performInsertionOperation:"_sel, Op([](bool) { return true; })));
            }},
        {"_replaceWithBulletin:bulletin:inSection:dryRun:",
            [](NSObject* b, O& o) {
                // The dry-run argument is false in this and the following cases, so the platform
                // carries the change out as well as answering.
                return NSInteger(msgSend<bool>(
                    b, "_replaceWithBulletin:bulletin:inSection:dryRun:"_sel, o.b4, o.b1, o.first, false));
            }},
        {"_moveBulletin:fromSection:toIndex:inSection:dryRun:",
            [](NSObject* b, O& o) {
                // Takes b1 out of s1 and puts it at index 0 of s2, which alters the text of both
                // sections.
                return NSInteger(msgSend<bool>(b, "_moveBulletin:fromSection:toIndex:inSection:dryRun:"_sel,
                    o.b1, o.first, NSUInteger(0), o.second, false));
            }},
        {"_removeBulletin:fromSection:dryRun:",
            [](NSObject* b, O& o) {
                return NSInteger(
                    msgSend<bool>(b, "_removeBulletin:fromSection:dryRun:"_sel, o.b1, o.first, false));
            }},
        {"_insertBulletin:atIndex:inSection:dryRun:",
            [](NSObject* b, O& o) {
                return NSInteger(msgSend<bool>(
                    b, "_insertBulletin:atIndex:inSection:dryRun:"_sel, o.b4, NSUInteger(0), o.first, false));
            }},
        {"removeChildBulletinIfPossible:",
            [](NSObject* b, O& o) {
                // The child is already under b1, so taking it away turns b1+1 into b1+0.
                return NSInteger(msgSend<bool>(b, "removeChildBulletinIfPossible:"_sel, o.child));
            }},
        {"addChildBulletinIfPossible:",
            [](NSObject* b, O& o) {
                // A second child for b1, which has one: the count in the text goes from 1 to 2.
                return NSInteger(msgSend<bool>(b, "addChildBulletinIfPossible:"_sel, o.secondChild));
            }},
        {"_replaceWithSection:section:dryRun:",
            [](NSObject* b, O& o) {
                return NSInteger(
                    msgSend<bool>(b, "_replaceWithSection:section:dryRun:"_sel, o.fresh, o.second, false));
            }},
        {"_moveSection:toIndex:dryRun:",
            [](NSObject* b, O& o) {
                return NSInteger(
                    msgSend<bool>(b, "_moveSection:toIndex:dryRun:"_sel, o.second, NSUInteger(0), false));
            }},
        {"_insertSection:atIndex:dryRun:",
            [](NSObject* b, O& o) {
                return NSInteger(
                    msgSend<bool>(b, "_insertSection:atIndex:dryRun:"_sel, o.fresh, NSUInteger(0), false));
            }},
        {"_removeSection:dryRun:",
            [](NSObject* b, O& o) {
                return NSInteger(msgSend<bool>(b, "_removeSection:dryRun:"_sel, o.second, false));
            }},
    };
    return cases;
}

// The sections, their bulletins and each bulletin's children, as text.
std::string describeSections(const NSObject* bulletins)
{
    // Children appear only as a number after the plus sign, so swapping one child for another
    // would not show. Each bulletin ends in a space, which is why a section of two reads "s1[b1+1
    // b2+0 ] " and an empty screen gives an empty string.
    std::string text;
    auto sections = msgSend<RefPtr<NSArray>>(bulletins, "sections"_sel);
    for (const auto& object : *sections) {
        auto* section = static_cast<SBBulletinSectionInfo*>(object.get());
        text += section->identifier()->utf8() + "[";
        for (const auto& b : section->bulletinList()) {
            auto* bulletin = static_cast<SBBulletinInfo*>(b.get());
            text += bulletin->identifier()->utf8() + "+" + std::to_string(bulletin->childList().size()) + " ";
        }
        text += "] ";
    }
    return text;
}

class BulletinGuardTest : public NotificationCenterTest {
protected:
    // A mode of the class on the notifications feed, its table loaded,
    // holding two sections: s1 [b1 (with a child), b2] and s2 [b3].
    RefPtr<NSObject> filledScreen(const char* className, Objects& o)
    {
        bool enabled = home.settings()->isVelmoraEnabled();
        home.settings()->setIsVelmoraEnabled(false);
        auto mode
            = msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(objc_getClass(className), "alloc"_sel),
                "initWithObserverFeed:"_sel, NSUInteger(2));
        m_modes.push_back(mode);
        msgSend<RefPtr<NSObject>>(mode, "view"_sel);
        auto bulletins = msgSend<RefPtr<NSObject>>(mode, "bulletinViewController"_sel);
        msgSend(bulletins, "insertSection:beforeSection:"_sel, o.first, nullptr);
        msgSend(bulletins, "insertSection:beforeSection:"_sel, o.second, nullptr);
        msgSend(bulletins, "addBulletin:inSection:"_sel, o.b2, o.first);
        msgSend(bulletins, "addBulletin:inSection:"_sel, o.b1, o.first);
        msgSend(bulletins, "addBulletin:inSection:"_sel, o.b3, o.second);
        msgSend(bulletins, "addBulletin:inSection:"_sel, o.child, o.first);
        home.settings()->setIsVelmoraEnabled(enabled);
        RunLoop::main().runUntilIdle();
        return bulletins;
    }

    std::vector<RefPtr<NSObject>> m_modes;
};

TEST_F(BulletinGuardTest, EachFeedUpdateIsDroppedOnTheRecentCallsScreenAndReachesAnyOtherMode)
{
    countTableUpdates();
    ASSERT_EQ(guardCases().size(), 25u);
    for (const auto& c : guardCases()) {
        SCOPED_TRACE(c.operation);
        for (const char* className : {modeClass::notifications, modeClass::recentCalls}) {
            SCOPED_TRACE(className);
            Objects o;
            auto bulletins = filledScreen(className, o);
            auto table = msgSend<RefPtr<NSObject>>(bulletins, "tableView"_sel);
            std::string before = describeSections(bulletins.get());
            ASSERT_EQ(before, "s1[b1+1 b2+0 ] s2[b3+0 ] ");
            s_tableUpdates.clear();
            NSInteger result = c.send(bulletins.get(), o);
            bool changed = describeSections(bulletins.get()) != before || s_tableUpdates[table.get()] > 0;
            if (std::string(className) == modeClass::recentCalls) {
                EXPECT_FALSE(changed);
                EXPECT_TRUE(result == -1 || result == 0) << "a dropped update answers NO";
            } else {
                EXPECT_TRUE(changed || result == 1) << "the platform applies it";
            }
        }
    }
}

TEST_F(BulletinGuardTest, DisabledTheRecentCallsScreenTakesTheFeedsUpdatesLikeAnyOther)
{
    home.settings()->setIsVelmoraEnabled(false);
    Objects o;
    auto bulletins = filledScreen(modeClass::recentCalls, o);
    msgSend(bulletins, "removeSection:"_sel, o.second);
    EXPECT_EQ(describeSections(bulletins.get()), "s1[b1+1 b2+0 ] ");
    EXPECT_TRUE(msgSend<bool>(bulletins, "_insertSection:atIndex:dryRun:"_sel, o.fresh, NSUInteger(0), true));
}

TEST_F(
    NotificationCenterTest, BulletinsPostedWhileTheCentreIsShownFillTheNotificationsModeAndLeaveTheCallsAlone)
{
    addHistory({{"100"}, {"200"}});
    centre.pull();
    centre.tapSegment(modeClass::recentCalls);
    auto feed = SBBulletinFeed::sharedInstance();
    auto first = msgSend<RefPtr<NSObject>>(feed, "publishText:"_sel, NSString::create("Water the plants"));
    msgSend<RefPtr<NSObject>>(feed, "publishText:"_sel, NSString::create("Call back"));
    msgSend(feed, "withdrawBulletin:"_sel, first);
    msgSend<RefPtr<NSObject>>(feed, "publishText:"_sel, NSString::create("Buy milk"));

    auto modes = centre.modeController()->viewControllers();
    auto platformScreen = msgSend<RefPtr<NSObject>>(modes->objectAtIndex(1), "bulletinViewController"_sel);
    EXPECT_EQ(describeSections(platformScreen.get()), "com.apple.reminders[bulletin-3+0 bulletin-2+0 ] ");
    auto callsScreen = msgSend<RefPtr<NSObject>>(home.recentCallsMode(), "bulletinViewController"_sel);
    EXPECT_EQ(describeSections(callsScreen.get()), "");
    EXPECT_EQ(msgSend<RefPtr<UITableView>>(callsScreen, "tableView"_sel)->numberOfRowsInSection(0), 2);
}

class ClearButtonTest : public NotificationCenterTest {
protected:
    void SetUp() override
    {
        m_observer = make<SheetRequests>();
        NSNotificationCenter::defaultCenter()->addObserver(m_observer.get(), "posted:"_sel,
            NSString::create(velmora::recents::showActionSheetNotification).get(), nullptr);
    }

    void TearDown() override { m_observer = nullptr; }

    const std::vector<RefPtr<NSObject>>& posted() const { return m_observer->views; }

    RefPtr<SheetRequests> m_observer;
};

TEST_F(ClearButtonTest, OnTheRecentCallsHeaderTheSecondPressAsksForTheSheetByNotificationWithTheButton)
{
    addHistory({{"100"}});
    centre.pull();
    centre.tapSegment(modeClass::recentCalls);
    auto screen = msgSend<RefPtr<NSObject>>(home.recentCallsMode(), "bulletinViewController"_sel);
    auto table = msgSend<RefPtr<UITableView>>(screen, "tableView"_sel);
    table->layoutIfNeeded();
    auto header = dynamicDowncast<SBNotificationCenterHeaderView>(table->headerViewForSection(0));
    ASSERT_TRUE(header);
    ASSERT_EQ(header->tag(), 4532);
    EXPECT_TRUE(touches::tap(header->clearButton().get()));
    EXPECT_TRUE(posted().empty()) << "the first press only widens the button";
    EXPECT_EQ(header->clearButtonState(), 1);
    EXPECT_TRUE(touches::tap(header->clearButton().get()));
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0], header->clearButton());
    EXPECT_EQ(UIActionSheet::visibleSheets().size(), 1u) << "one sheet: the platform's clear did not run too";
}

TEST_F(ClearButtonTest, OnAnotherHeaderThePlatformsClearRuns)
{
    centre.pull();
    centre.tapSegment(modeClass::notifications);
    msgSend<RefPtr<NSObject>>(
        SBBulletinFeed::sharedInstance(), "publishText:"_sel, NSString::create("Buy milk"));
    auto platformScreen = msgSend<RefPtr<NSObject>>(
        centre.modeController()->viewControllers()->objectAtIndex(1), "bulletinViewController"_sel);
    auto table = msgSend<RefPtr<UITableView>>(platformScreen, "tableView"_sel);
    table->layoutIfNeeded();
    auto header = dynamicDowncast<SBNotificationCenterHeaderView>(table->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_TRUE(touches::tap(header->clearButton().get()));
    EXPECT_TRUE(touches::tap(header->clearButton().get()));
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(describeSections(platformScreen.get()), "") << "the platform cleared its section";
}

} // namespace
