#pragma once

// The platform's call-history manager: the history as call records, newest
// first, and its deletion. A manager that was sent registerForNotifications
// follows changes that other managers and processes make to the store; the
// changes a manager makes itself it always sees. deleteCall: may be sent on
// the global queue while the main thread reads.

#include <foundation/NSArray.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "CHRecentCall.h"
#include "CallHistoryStore.h"

class CHManager : public NSObject {
    VM_DECLARE_CLASS(CHManager, NSObject)
public:
    RefPtr<CHManager> init();
    void registerForNotifications();
    // Empty when there are none.
    RefPtr<NSArray> recentCalls();
    void deleteCall(CHRecentCall*);
    void deleteAllCalls();
    void flush();

protected:
    CHManager() = default;

private:
    // Both under m_lock.
    callhistory::CallHistoryStore& store();
    RefPtr<NSArray> loadCalls();

    std::mutex m_lock;
    std::unique_ptr<callhistory::CallHistoryStore> m_store;
    RefPtr<NSArray> m_calls;
    int64_t m_loadedChangeCount {0};
    std::filesystem::file_time_type m_loadedAddressBookTime;
    bool m_registered {false};
};
