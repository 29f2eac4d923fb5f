#pragma once

#include "foundation/DeviceRootFixture.h"
#include "support/PortraitPhone.h"

#include "support/Touches.h"

#include <callhistory/CHManager.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/RunLoop.h>
#include <springboard/SBNotificationsModeViewController.h>
#include <uikit/UITableView.h>

#include <TLVelmoraSettings.h>

#include <mutex>
#include <string>
#include <vector>

#include "HookTable.h"
#include "RecentCallsList.h"
#include "SystemResources.h"

// A phone with a call history, the plug-in's rows installed in this process
// and the recent-calls mode made as the Notification Center makes it: its
// screen is a real table driven through the platform's calls.
class RecentCallsTest : public DeviceRootTest {
public:
    struct Call {
        std::string address;
        callhistory::CallDirection direction {callhistory::CallDirection::Incoming};
        uint32_t type {callhistory::callTypePhone};
    };

protected:
    void SetUp() override
    {
        DeviceRootTest::SetUp();
        environment().setDevice(portraitPhoneOnIOS8());
        ASSERT_TRUE(sim::installSystemResources(m_root)) << "the Phone app's and UIKit's labels";
        static std::once_flag installed;
        std::call_once(installed,
            [] { velmora::installHooks(velmora::velmoraHookTable(), velmora::velmoraCreatedClasses()); });
        auto settings = TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject());
        settings->setIsVelmoraEnabled(true);
        settings->setIsVelmoraTapOnCall(true);
    }

    void TearDown() override
    {
        RunLoop::main().runUntilIdle();
        window = nullptr;
        table = nullptr;
        bulletins = nullptr;
        mode = nullptr;
        DeviceRootTest::TearDown();
    }

    // Newest first, a minute apart; answers the unique identifiers in that order.
    std::vector<std::string> addHistory(const std::vector<Call>& calls)
    {
        std::vector<std::string> ids;
        auto store = callhistory::CallHistoryStore::open();
        double date = clockStart - 60;
        for (const Call& call : calls) {
            callhistory::NewCall made;
            made.address = call.address;
            made.direction = call.direction;
            made.callType = call.type;
            made.duration = call.direction == callhistory::CallDirection::Missed ? 0 : 30;
            made.date = date;
            date -= 60;
            ids.push_back(store->addCall(made));
        }
        return ids;
    }

    void showScreen()
    {
        auto allocated
            = msgSend<RefPtr<NSObject>>(objc_getClass("SBNotificationsVelmoraViewController"), "alloc"_sel);
        mode = msgSend<RefPtr<NSObject>>(allocated, "initWithObserverFeed:"_sel, NSUInteger(2));
        ASSERT_TRUE(mode);
        bulletins = msgSend<RefPtr<NSObject>>(mode, "bulletinViewController"_sel);
        // The page on the screen, where a finger reaches it.
        auto page = msgSend<RefPtr<UIView>>(mode, "view"_sel);
        page->setFrame(CGRectMake(0, 0, 320, 568));
        window = touches::showOnScreen(page.get());
        table = msgSend<RefPtr<UITableView>>(bulletins, "tableView"_sel);
        ASSERT_TRUE(table);
        table->setFrame(CGRectMake(0, 0, 320, 568));
        table->reloadData();
        table->layoutIfNeeded();
    }

    // Each row as its caller and the number of calls it stands for.
    static std::vector<std::string> describe(const NSArray* list)
    {
        std::vector<std::string> rows;
        for (const auto& object : list ? list->objects() : NSArray::Objects {}) {
            auto* record = static_cast<CHRecentCall*>(object.get());
            rows.push_back(
                record->callerId()->utf8() + ":" + std::to_string(record->callOccurrences()->count()));
        }
        return rows;
    }
    static std::vector<std::string> allRows() { return describe(velmora::recents::state().allCalls.get()); }
    static std::vector<std::string> missedRows()
    {
        return describe(velmora::recents::state().missedCalls.get());
    }

    std::vector<std::string> historyIds() const
    {
        auto manager = msgSend<RefPtr<CHManager>>(
            msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
        std::vector<std::string> ids;
        for (const auto& object : *msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel))
            ids.push_back(static_cast<CHRecentCall*>(object.get())->uniqueId()->utf8());
        return ids;
    }

    // The header in view, once the table has laid out what changed.
    RefPtr<NSObject> sectionHeader() const
    {
        table->layoutIfNeeded();
        return table->headerViewForSection(0);
    }

    RefPtr<NSObject> mode;
    RefPtr<NSObject> bulletins;
    RefPtr<UITableView> table;
    RefPtr<UIWindow> window;
};
