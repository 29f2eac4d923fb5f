// The bulletin feed: what its observers end up showing, and that its traffic
// reaches every one of the bulletin view controller's update operations.

#include "SpringBoardFixture.h"

#include <springboard/SBBulletinFeed.h>
#include <substrate/Substrate.h>

#include <functional>
#include <set>
#include <string>

namespace {

using Operation = SBBulletinViewController::Operation;

// A set, so a selector that runs many times counts once and the size tells how many different
// operations ran.
std::set<std::string> s_reached;

// Each N gives its own instantiation and so its own previous pointer. Selectors 1 and 2 have the
// same signature; without N they would share one pointer, and the second hook would overwrite the
// first one's original.
template <int N, typename R, typename... A> struct Reached {
    static inline R (*previous)(id, SEL, A...) = nullptr;
    static R hooked(id self, SEL cmd, A... arguments)
    {
        // One body serves every hook because cmd carries the selector that was sent. The original
        // then runs with the same arguments, so the controller behaves as usual.
        s_reached.insert(sel_getName(cmd));
        return previous(self, cmd, arguments...);
    }
};

// R and A must match the method's real return and argument types, since hooked is called in its
// place with exactly that signature.
template <int N, typename R, typename... A> void watch(const char* selector)
{
    MSHookMessageEx(SBBulletinViewController::classObject(), sel_registerName(selector),
        &Reached<N, R, A...>::hooked, &Reached<N, R, A...>::previous);
}

void watchUpdates()
{
    // The static initializer runs once per process. Hooking a second time would store hooked as
    // its own previous, and the next message would recurse without end.
    static bool installed = [] {
        // The numbers run from 1 to 25, and the test compares the size of s_reached with that
        // total. A new entry needs an unused number and a higher total there.
        watch<1, void, id, id>("insertSection:beforeSection:");
        watch<2, void, id, id>("moveSection:beforeSection:");
        watch<3, void, id>("removeSection:");
        watch<4, void, id, id>("replaceWithSection:section:");
        watch<5, void, id>("reloadSections:");
        watch<6, void, id, id>("reloadBulletins:inSection:");
        watch<7, void, id, id, id>("replaceWithBulletin:bulletin:inSection:");
        watch<8, void, id, id, id, id>("moveBulletin:inSection:beforeBulletin:inSection:");
        watch<9, void, id, id>("removeBulletin:inSection:");
        watch<10, void, id, id>("addBulletin:inSection:");
        watch<11, void, id, id, id>("insertBulletin:beforeBulletin:inSection:");
        watch<12, bool, Operation>("_performReplacementOperation:");
        watch<13, bool, Operation>("_performMoveOperation:");
        watch<14, bool, Operation>("_performRemovalOperation:");
        watch<15, bool, Operation>("_performInsertionOperation:");
        watch<16, bool, id, id, id, bool>("_replaceWithBulletin:bulletin:inSection:dryRun:");
        watch<17, bool, id, id, NSUInteger, id, bool>("_moveBulletin:fromSection:toIndex:inSection:dryRun:");
        watch<18, bool, id, id, bool>("_removeBulletin:fromSection:dryRun:");
        watch<19, bool, id, NSUInteger, id, bool>("_insertBulletin:atIndex:inSection:dryRun:");
        watch<20, bool, id>("removeChildBulletinIfPossible:");
        watch<21, bool, id>("addChildBulletinIfPossible:");
        watch<22, bool, id, id, bool>("_replaceWithSection:section:dryRun:");
        watch<23, bool, id, NSUInteger, bool>("_moveSection:toIndex:dryRun:");
        watch<24, bool, id, NSUInteger, bool>("_insertSection:atIndex:dryRun:");
        watch<25, bool, id, bool>("_removeSection:dryRun:");
        return true;
    }();
    (void)installed;
}

// Writes each section as its name and its bulletins in brackets, with a space after each bulletin
// and "<" before each child. A mail section with a bulletin, its reply and a second bulletin gives
// "Mail[Lunch at one?<Yes Report ] "; no sections give an empty string.
std::string shown(const SBBulletinViewController* bulletins)
{
    std::string text;
    auto sections = bulletins->sections();
    for (const auto& object : *sections) {
        auto* section = static_cast<SBBulletinSectionInfo*>(object.get());
        text += section->displayName()->utf8() + "[";
        for (const auto& b : section->bulletinList()) {
            auto* bulletin = static_cast<SBBulletinInfo*>(b.get());
            text += bulletin->title()->utf8();
            for (const auto& child : bulletin->childList())
                text += "<" + static_cast<SBBulletinInfo*>(child.get())->title()->utf8();
            text += " ";
        }
        text += "] ";
    }
    return text;
}

class BulletinFeedTest : public testing::Test {
protected:
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};
    ModeScreen modeScreen;

    void SetUp() override
    {
        msgSend<RefPtr<UIView>>(modeScreen.mode, "view"_sel);
        feed = SBBulletinFeed::sharedInstance();
    }
    RefPtr<SBBulletinFeed> feed;
};

TEST_F(BulletinFeedTest, ObserversShowWhatWasPublishedAndTheTrafficReachesEveryUpdateOperation)
{
    watchUpdates();
    s_reached.clear();
    auto mail = SBBulletinSectionInfo::create("mail", "Mail");
    auto calendar = SBBulletinSectionInfo::create("calendar", "Calendar");
    auto lunch = SBBulletinInfo::create("m1", "Lunch?");
    auto report = SBBulletinInfo::create("m2", "Report");
    msgSend(feed, "publishBulletin:inSection:"_sel, lunch, mail);
    msgSend(feed, "publishBulletin:inSection:"_sel, report, mail);
    msgSend(feed, "publishBulletin:inSection:"_sel, SBBulletinInfo::create("c1", "Dentist"), calendar);
    msgSend(feed, "publishBulletin:inSection:"_sel, SBBulletinInfo::create("m1", "Lunch at one?"), mail);
    msgSend(feed, "publishBulletin:inSection:"_sel, SBBulletinInfo::create("r1", "Yes", "", "m1"), mail);
    msgSend(feed, "renameSection:displayName:"_sel, calendar, NSString::create("Agenda"));
    msgSend(feed, "reloadSection:"_sel, mail);
    msgSend(feed, "reloadBulletin:"_sel, report);
    EXPECT_EQ(shown(modeScreen.bulletins.get()), "Mail[Lunch at one?<Yes Report ] Agenda[Dentist ] ");

    // A mode made now catches up.
    auto late = dynamicDowncast<SBNotificationsModeViewController>(msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(SBNotificationsModeViewController::classObject(), "alloc"_sel),
        "initWithObserverFeed:"_sel, NSUInteger(SBBulletinObserverFeedNotifications)));
    auto lateBulletins = late->bulletinViewController();
    EXPECT_EQ(shown(lateBulletins.get()), shown(modeScreen.bulletins.get()));

    msgSend(feed, "withdrawBulletin:"_sel, SBBulletinInfo::create("r1", ""));
    msgSend(feed, "withdrawBulletin:"_sel, SBBulletinInfo::create("c1", ""));
    EXPECT_EQ(shown(modeScreen.bulletins.get()), "Mail[Lunch at one? Report ] ");
    EXPECT_EQ(shown(lateBulletins.get()), shown(modeScreen.bulletins.get()));
    EXPECT_EQ(feed->sections()->count(), 1u);
    EXPECT_EQ(s_reached.size(), 25u);
}

TEST_F(BulletinFeedTest, OnlyModesOnTheNotificationsFeedAreTold)
{
    auto today = dynamicDowncast<SBNotificationsModeViewController>(msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(SBNotificationsModeViewController::classObject(), "alloc"_sel),
        "initWithObserverFeed:"_sel, NSUInteger(SBBulletinObserverFeedToday)));
    msgSend<RefPtr<NSObject>>(feed, "publishText:"_sel, NSString::create("Water the plants"));
    EXPECT_EQ(shown(modeScreen.bulletins.get()), "Reminders[Reminder ] ");
    EXPECT_EQ(shown(today->bulletinViewController().get()), "");
}

} // namespace
