#include "CHManager.h"

#include <addressbook/ABAddressBookStore.h>
#include <addressbook/ABLabels.h>
#include <foundation/DeviceRoot.h>
#include <foundation/DispatchQueue.h>
#include <notify/CFNotificationCenter.h>
#include <notify/CTTelephonyCenter.h>

#include <unordered_map>

VM_DEFINE_CLASS(CHManager)

void CHManager::registerClass(rt::ClassBuilder<CHManager>& b)
{
    b.method<&CHManager::init>("init");
    b.method<&CHManager::registerForNotifications>("registerForNotifications");
    b.method<&CHManager::recentCalls>("recentCalls");
    b.method<&CHManager::deleteCall>("deleteCall:");
    b.method<&CHManager::deleteAllCalls>("deleteAllCalls");
    b.method<&CHManager::flush>("flush");
}

namespace {

std::filesystem::file_time_type addressBookTime()
{
    std::error_code error;
    auto time = std::filesystem::last_write_time(
        foundation::resolveDevicePath(addressbook::addressBookPath), error);
    return error ? std::filesystem::file_time_type() : time;
}

// Another process (the add-call tool) announces its change on the Darwin
// centre; it reaches this process's observers on the telephony centre, where
// the changes made here are posted.
void relayChange(CFNotificationCenterRef, void*, CFStringRef name, const void*, CFDictionaryRef)
{
    CTTelephonyCenterPostNotification(name, nullptr);
}

} // namespace

RefPtr<CHManager> CHManager::init()
{
    std::lock_guard guard(m_lock);
    store();
    return this;
}

void CHManager::registerForNotifications()
{
    {
        std::lock_guard guard(m_lock);
        m_registered = true;
    }
    static dispatch_once_t once;
    dispatch_once(&once, [] {
        static int relay;
        CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), &relay, relayChange,
            NSString::create(callhistory::databaseChangedNotification).get(), nullptr,
            CFNotificationSuspensionBehaviorDeliverImmediately);
    });
}

callhistory::CallHistoryStore& CHManager::store()
{
    if (!m_store)
        m_store = callhistory::CallHistoryStore::open();
    return *m_store;
}

RefPtr<NSArray> CHManager::recentCalls()
{
    std::lock_guard guard(m_lock);
    int64_t changeCount = store().changeCount();
    bool stale = !m_calls
        || (m_registered
            && (changeCount != m_loadedChangeCount || addressBookTime() != m_loadedAddressBookTime));
    if (stale) {
        m_loadedChangeCount = changeCount;
        m_loadedAddressBookTime = addressBookTime();
        m_calls = loadCalls();
    }
    return m_calls;
}

RefPtr<NSArray> CHManager::loadCalls()
{
    auto stored = store().calls();
    auto book = addressbook::ABAddressBookStore::open();
    // A history calls the same few parties again and again.
    std::unordered_map<std::string, CHRecentCall::Caller> callers;
    std::unordered_map<std::string, RefPtr<NSString>> labels;
    NSArray::Objects records;
    records.reserve(stored.size());
    for (auto& call : stored) {
        const std::string& address = call.address ? *call.address : std::string();
        auto known = callers.find(address);
        if (known == callers.end()) {
            CHRecentCall::Caller caller;
            if (auto match = book->matchCaller(address)) {
                std::string name = match->person.compositeName();
                caller.name = name.empty() ? nullptr : NSString::create(name);
                caller.recordId = int(match->person.recordId);
                caller.multiValueId = match->entry.identifier;
                if (!match->entry.label.empty()) {
                    auto& label = labels[match->entry.label];
                    if (!label)
                        label = NSString::create(addressbook::localizedLabel(match->entry.label));
                    caller.label = label;
                }
            }
            known = callers.emplace(address, std::move(caller)).first;
        }
        records.push_back(CHRecentCall::create(call, known->second));
    }
    return NSArray::create(std::move(records));
}

void CHManager::deleteCall(CHRecentCall* call)
{
    if (!call)
        return;
    std::lock_guard guard(m_lock);
    if (store().deleteCall(call->primaryKey()))
        m_calls = nullptr;
}

void CHManager::deleteAllCalls()
{
    std::lock_guard guard(m_lock);
    if (store().deleteAllCalls())
        m_calls = nullptr;
}

void CHManager::flush()
{
    std::lock_guard guard(m_lock);
    store().flush();
}
