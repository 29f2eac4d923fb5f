#pragma once

#include "uikit/ScreenFixture.h"

#include <foundation/RunLoop.h>
#include <springboard/SBNotificationsModeViewController.h>

// A phone screen, the run loop on a virtual clock, and one mode controller
// made as the Notification Center makes its modes.
class SpringBoardTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto allocated
            = msgSend<RefPtr<NSObject>>(SBNotificationsModeViewController::classObject(), "alloc"_sel);
        mode = dynamicDowncast<SBNotificationsModeViewController>(
            msgSend<RefPtr<NSObject>>(allocated, "initWithObserverFeed:"_sel, NSUInteger(2)));
        ASSERT_TRUE(mode);
        bulletins = msgSend<RefPtr<SBBulletinViewController>>(mode, "bulletinViewController"_sel);
    }

    void TearDown() override
    {
        RunLoop::main().runUntilIdle();
        bulletins = nullptr;
        mode = nullptr;
        ScreenTest::TearDown();
    }

    RefPtr<UITableView> table() const { return msgSend<RefPtr<UITableView>>(bulletins, "tableView"_sel); }

    RefPtr<SBNotificationsModeViewController> mode;
    RefPtr<SBBulletinViewController> bulletins;
};
