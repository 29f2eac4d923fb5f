#pragma once

#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include <foundation/RunLoop.h>
#include <springboard/SBNotificationsModeViewController.h>
#include <uikit/UITableView.h>

#include <gtest/gtest.h>

// One mode controller made as the Notification Center makes its modes, on
// the feed of notifications, and its bulletin controller; what it queued
// runs before it goes.
class ModeScreen {
public:
    ModeScreen() { make(); }
    ~ModeScreen() { RunLoop::main().runUntilIdle(); }
    ModeScreen(const ModeScreen&) = delete;
    ModeScreen& operator=(const ModeScreen&) = delete;

    RefPtr<UITableView> table() const { return msgSend<RefPtr<UITableView>>(bulletins, "tableView"_sel); }

    RefPtr<SBNotificationsModeViewController> mode;
    RefPtr<SBBulletinViewController> bulletins;

private:
    void make()
    {
        auto allocated
            = msgSend<RefPtr<NSObject>>(SBNotificationsModeViewController::classObject(), "alloc"_sel);
        mode = dynamicDowncast<SBNotificationsModeViewController>(
            msgSend<RefPtr<NSObject>>(allocated, "initWithObserverFeed:"_sel, NSUInteger(2)));
        ASSERT_TRUE(mode);
        bulletins = msgSend<RefPtr<SBBulletinViewController>>(mode, "bulletinViewController"_sel);
    }
};

// A phone screen, the run loop on a virtual clock, and a mode screen.
class SpringBoardTest : public testing::Test {
protected:
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};
    ModeScreen modeScreen;
};
