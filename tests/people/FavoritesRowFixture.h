#pragma once

#include "lock/LockFixture.h"
#include "support/AddressBookBuilder.h"
#include "support/HistoryBuilder.h"

#include <springboard/SBAppSwitcherPeopleScrollView.h>

#include <algorithm>

#include "support/Touches.h"

#include "FavoritesRow.h"

// The home screen on a phone whose address book has three people, two of
// them favourites, with the favourites row switched on: the Notification
// Center is pulled down onto the recent-calls mode through the platform.
class FavoritesRowTest : public LockTest {
protected:
    void SetUp() override
    {
        LockTest::SetUp();
        people = PeopleBook::write();
        PeopleBook::favor({people.annaMobile, people.ben});
        settings()->setIsVelmoraFavoritesEnabled(true);
    }

    void TearDown() override
    {
        if (UIDigitizer::isFingerDown())
            UIDigitizer::fingerUp();
        RunLoop::main().advanceClock(std::chrono::seconds(1));
        table = nullptr;
        LockTest::TearDown();
    }

    // Pulled down with the recent-calls mode on screen.
    void showList()
    {
        pull();
        tapSegment(recentCalls);
        table = msgSend<RefPtr<UITableView>>(
            msgSend<RefPtr<NSObject>>(recentCallsMode(), "bulletinViewController"_sel), "tableView"_sel);
        ASSERT_TRUE(table);
    }

    RefPtr<UIView> modeView() const { return msgSend<RefPtr<UIView>>(recentCallsMode(), "view"_sel); }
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

    CGPoint m_finger {};

    PeopleBook people;
    RefPtr<UITableView> table;
};
