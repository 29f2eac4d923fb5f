#pragma once

#include "support/AddressBookBuilder.h"
#include "support/HistoryBuilder.h"
#include "support/HomeScreen.h"
#include "support/NotificationCentre.h"
#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"
#include "support/SpringBoardApp.h"
#include "support/Touches.h"

#include <springboard/SBAppSwitcherPeopleScrollView.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "FavoritesRow.h"

// The home screen on a phone whose address book has three people, two of
// them favourites, with the favourites row switched on: the Notification
// Center is pulled down onto the recent-calls mode through the platform; a
// device whose passcode is 1234, the plug-in's observers and the centre over
// the lock screen.
class FavoritesRowTest : public testing::Test {
protected:
    void SetUp() override
    {
        people = PeopleBook::write();
        PeopleBook::favor({people.annaMobile, people.ben});
        home.settings()->setIsVelmoraFavoritesEnabled(true);
    }

    void TearDown() override
    {
        if (UIDigitizer::isFingerDown())
            UIDigitizer::fingerUp();
        RunLoop::main().advanceClock(std::chrono::seconds(1));
        table = nullptr;
    }

    // Pulled down with the recent-calls mode on screen.
    void showList()
    {
        centre.pull();
        centre.tapSegment(modeClass::recentCalls);
        table = msgSend<RefPtr<UITableView>>(
            msgSend<RefPtr<NSObject>>(home.recentCallsMode(), "bulletinViewController"_sel), "tableView"_sel);
        ASSERT_TRUE(table);
    }

    RefPtr<UIView> modeView() const { return msgSend<RefPtr<UIView>>(home.recentCallsMode(), "view"_sel); }
    RefPtr<UIView> firstSubview() const { return modeView()->subviewList().at(0); }

    static RefPtr<NSObject> rowController() { return velmora::people::sharedPeopleViewController(); }
    static RefPtr<SBAppSwitcherPeopleScrollView> row()
    {
        return msgSend<RefPtr<SBAppSwitcherPeopleScrollView>>(rowController(), "view"_sel);
    }

    // A finger on the list (put down in its middle unless it is there
    // already), moved down by each distance in turn, ten points between two
    // touches as the screen reports them, a sixtieth of a second apart.
    void drag(std::initializer_list<CGFloat> distances)
    {
        if (!UIDigitizer::isFingerDown()) {
            m_finger = touches::middleOf(table.get());
            UIDigitizer::fingerDown(m_finger);
        }
        for (CGFloat distance : distances) {
            for (CGFloat left = distance; left != 0;) {
                CGFloat step = std::clamp<CGFloat>(left, -10, 10);
                CGPoint next {m_finger.x, m_finger.y + step};
                touches::moveTo(m_finger, next, 1);
                m_finger = next;
                left -= step;
            }
        }
    }

    // The finger lifts once it has rested, so the list does not fly on.
    void release()
    {
        touches::wait(0.2);
        UIDigitizer::fingerUp();
        RunLoop::main().advanceClock(std::chrono::milliseconds(400));
        RunLoop::main().runUntilIdle();
    }

    // The row pulled into view with a person's actions showing.
    void expand(NSUInteger person)
    {
        showList();
        drag({150});
        release();
        ASSERT_TRUE(touches::tap(row()->viewForPersonAtIndex(person).get()));
    }

    // The action's button of the person, when the person shows it.
    bool choose(const char* action, NSUInteger person)
    {
        if (row()->expandedPersonIndex() != NSInteger(person))
            return false;
        auto button = row()->buttonForAction(NSString::create(action).get());
        return button && touches::tap(button.get());
    }

    static void settle()
    {
        RunLoop::main().advanceClock(std::chrono::milliseconds(400));
        RunLoop::main().runUntilIdle();
    }

    SimulatedDevice device {springBoardWithPasscode()};
    HomeScreen home {device, {.onLockScreen = true, .observers = true}};
    NotificationCentre centre;
    SpringBoardApp springBoard;
    PeopleBook people;
    RefPtr<UITableView> table;

private:
    CGPoint m_finger {};
};
