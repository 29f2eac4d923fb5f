#pragma once

#include "support/HistoryBuilder.h"
#include "support/HomeScreen.h"
#include "support/PortraitPhone.h"
#include "support/RecentCallRows.h"
#include "support/SimulatedDevice.h"
#include "support/Touches.h"

#include <foundation/RunLoop.h>
#include <uikit/UITableView.h>
#include <uikit/UIWindow.h>

#include <gtest/gtest.h>

#include <memory>

// The recent-calls mode made as the Notification Center makes it, its page
// on the screen where a finger reaches it: its screen is a real table driven
// through the platform's calls.
class RecentCallsScreen {
public:
    RecentCallsScreen() = default;
    ~RecentCallsScreen() { RunLoop::main().runUntilIdle(); }
    RecentCallsScreen(const RecentCallsScreen&) = delete;
    RecentCallsScreen& operator=(const RecentCallsScreen&) = delete;

    void show()
    {
        auto allocated
            = msgSend<RefPtr<NSObject>>(objc_getClass("SBNotificationsVelmoraViewController"), "alloc"_sel);
        mode = msgSend<RefPtr<NSObject>>(allocated, "initWithObserverFeed:"_sel, NSUInteger(2));
        ASSERT_TRUE(mode);
        bulletins = msgSend<RefPtr<NSObject>>(mode, "bulletinViewController"_sel);
        auto page = msgSend<RefPtr<UIView>>(mode, "view"_sel);
        page->setFrame(CGRectMake(0, 0, 320, 568));
        window = touches::showOnScreen(page.get());
        table = msgSend<RefPtr<UITableView>>(bulletins, "tableView"_sel);
        ASSERT_TRUE(table);
        table->setFrame(CGRectMake(0, 0, 320, 568));
        table->reloadData();
        table->layoutIfNeeded();
    }

    // The header in view, once the table has laid out what changed.
    RefPtr<NSObject> sectionHeader() const
    {
        // A reload or a change of editing may leave layout pending, and the header is looked up
        // among the views already laid out.
        table->layoutIfNeeded();
        return table->headerViewForSection(0);
    }

    RefPtr<NSObject> mode;
    RefPtr<NSObject> bulletins;
    RefPtr<UITableView> table;
    RefPtr<UIWindow> window;
};

// A phone with a call history and the plug-in loaded, and the recent-calls
// mode's screen.
class RecentCallsTest : public testing::Test {
protected:
    // The next case of a table on a phone of its own, as if the test began again.
    void startAgain()
    {
        std::destroy_at(&screen);
        std::destroy_at(&home);
        std::destroy_at(&device);
        std::construct_at(&device, phone());
        std::construct_at(&home, device);
        std::construct_at(&screen);
    }

    static SimulatedDevice::Options phone() { return {.description = portraitPhoneOnIOS8()}; }

    SimulatedDevice device {phone()};
    HomeScreen home {device};
    RecentCallsScreen screen;
};
