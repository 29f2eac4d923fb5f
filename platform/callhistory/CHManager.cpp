#include "CHManager.h"

#include <absl/container/flat_hash_map.h>
#include <addressbook/ABAddressBookStore.h>
#include <addressbook/ABLabels.h>
#include <foundation/DeviceRoot.h>
#include <foundation/DispatchQueue.h>
#include <foundation/FileContents.h>
#include <foundation/NSDictionary.h>
#include <notify/CFNotificationCenter.h>
#include <notify/CTTelephonyCenter.h>
#include <notify/notify.h>
#include <system/DeviceDescription.h>

#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <unordered_map>

VM_DEFINE_CLASS(CHManager)

void CHManager::registerClass(rt::ClassBuilder<CHManager>& b)
{
    b.method<&CHManager::init>("init");
    b.method<&CHManager::registerForNotifications>("registerForNotifications");
    b.method<&CHManager::recentCalls>("recentCalls");
    b.method<&CHManager::deleteCall>("deleteCall:");
    b.method<&CHManager::deleteAllCalls>("deleteAllCalls");
    b.method<&CHManager::deleteCallsWithUniqueIds>("deleteCallsWithUniqueIds:error:");
    b.method<&CHManager::deleteAllCallsWithError>("deleteAllCallsWithError:");
    b.method<&CHManager::flush>("flush");
}

namespace {

// Another process (the add-call tool) announces its change on the Darwin
// centre; it reaches this process's observers on the telephony centre, where
// the changes made here are posted.
void relayChange(CFNotificationCenterRef, void*, CFStringRef name, const void*, CFDictionaryRef)
{
    CTTelephonyCenterPostNotification(name, nullptr);
}

// Heard from the address book in any process; told on to whoever follows the
// history's parties.
void relayAddressBookChange(CFNotificationCenterRef, void*, CFStringRef, const void*, CFDictionaryRef)
{
    notify_post(callhistory::addressBookChangedInternalNotification);
}

using LabelTexts = std::unordered_map<std::string, RefPtr<NSString>>;

// Abseil's maps look texts up by its own view, which this build keeps apart
// from the standard one.
absl::string_view lookupKey(std::string_view text)
{
    return {text.data(), text.size()};
}

// Who a number or address is in the address book, which is opened on first need.
CHRecentCall::Caller callerFor(
    std::string_view address, std::unique_ptr<addressbook::ABAddressBookStore>& book, LabelTexts& labels)
{
    if (!book)
        book = addressbook::ABAddressBookStore::open();
    CHRecentCall::Caller caller;
    auto match = book->matchCaller(address);
    if (!match)
        return caller;
    std::string name = match->person.compositeName();
    caller.name = name.empty() ? nullptr : RefPtr(NSString::create(name));
    caller.recordId = int(match->person.recordId);
    caller.multiValueId = match->entry.identifier;
    if (!match->entry.label.empty()) {
        auto& label = labels[match->entry.label];
        if (!label)
            label = NSString::create(addressbook::localizedLabel(match->entry.label));
        caller.label = label;
    }
    return caller;
}

// Places repeat from call to call, most often the one just before, and a
// history has few: each is made once a reading.
class SharedPlaces {
public:
    const CHRecentCall::Place* operator()(
        std::optional<std::string_view> isoCountryCode, std::optional<std::string_view> location)
    {
        if (m_last && same(m_last->isoCountryCode, isoCountryCode) && same(m_last->location, location))
            return m_last;
        // Both texts with their presence and the first one's length, in a
        // buffer kept from call to call.
        m_key.clear();
        m_key.push_back(char(isoCountryCode.has_value() | location.has_value() << 1));
        auto size = uint32_t(isoCountryCode.value_or(std::string_view()).size());
        m_key.append(reinterpret_cast<const char*>(&size), sizeof size);
        m_key.append(isoCountryCode.value_or(std::string_view()));
        m_key.append(location.value_or(std::string_view()));
        auto found = m_places.find(lookupKey(m_key));
        if (found == m_places.end())
            found = m_places.emplace(m_key, CHRecentCall::makePlace(isoCountryCode, location)).first;
        m_last = found->second.get();
        return m_last;
    }

private:
    static bool same(const RefPtr<NSString>& made, std::optional<std::string_view> value)
    {
        return made ? value && made->utf8() == *value : !value;
    }

    absl::flat_hash_map<std::string, RefPtr<const CHRecentCall::Place>> m_places;
    std::string m_key;
    // m_places holds it.
    const CHRecentCall::Place* m_last {nullptr};
};

} // namespace

size_t CHManager::PartyAddress::operator()(const auto& key) const
{
    return absl::Hash<absl::string_view>()(lookupKey(of(key)));
}

RefPtr<CHManager> CHManager::init()
{
    std::lock_guard guard(m_lock);
    store();
    return this;
}

void CHManager::registerForNotifications()
{
    {
        // The lock covers only the flag and is released before the observers are added.
        std::lock_guard guard(m_lock);
        m_registered = true;
    }
    static dispatch_once_t once;
    // The observers belong to the process, not to a manager: several managers registering still
    // give one relay of each change. The static's address serves just as a stable observer
    // identity.
    dispatch_once(&once, [] {
        static int relay;
        CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), &relay, relayChange,
            NSString::create(callhistory::databaseChangedNotification).get(), nullptr,
            CFNotificationSuspensionBehaviorDeliverImmediately);
        CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), &relay,
            relayAddressBookChange, NSString::create(addressbook::addressBookChangedNotification).get(),
            nullptr, CFNotificationSuspensionBehaviorDeliverImmediately);
    });
}

callhistory::CallHistoryStore& CHManager::store()
{
    // Opened on first use and kept. Callers hold m_lock, without which two threads could both open
    // it.
    if (!m_store)
        m_store = callhistory::CallHistoryStore::open();
    return *m_store;
}

CHManager::AddressBookStamp CHManager::addressBookStamp()
{
    AddressBookStamp stamp;
    auto description = device::current();
    stamp.locale = description.locale;
    stamp.language = description.language;
    stamp.path = foundation::resolveDevicePath(addressbook::addressBookPath);
    struct stat status;
    // With no regular file, the stamp holds just locale, language and path. A book that later
    // appears therefore compares as changed, and so does a switch of language, which matters
    // because labels are localized.
    if (stamp.path.empty() || stat(stamp.path.c_str(), &status) || !S_ISREG(status.st_mode))
        return stamp;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.modified = int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    stamp.size = status.st_size;
    // A file's time may not move between two quick writes; SQLite's counter does.
    constexpr size_t counterOffset = 24;
    auto header = foundation::readRegularFile(stamp.path, counterOffset + 4);
    if (header && header->size() == counterOffset + 4) {
        // The counter is stored big-endian, so the earlier bytes are the higher ones: 0, 0, 1, 2
        // gives 1 * 256 + 2 = 258. A file too short to hold it leaves the counter at its default.
        for (size_t i = counterOffset; i < header->size(); ++i)
            stamp.changeCounter = stamp.changeCounter << 8 | (*header)[i];
    }
    return stamp;
}

RefPtr<NSArray> CHManager::recentCalls()
{
    std::lock_guard guard(m_lock);
    int64_t changeCount = store().changeCount();
    // Held by another connection: a reading would wait and fail as well.
    if (changeCount < 0 && m_calls) {
        m_readRefused = true;
        return m_calls;
    }
    bool stale = !m_calls || m_changedHere || m_readRefused;
    if (!stale && m_registered) {
        stale = changeCount != m_loadedChangeCount;
        if (auto stamp = addressBookStamp(); stamp != m_loadedAddressBook) {
            m_loadedAddressBook = std::move(stamp);
            stale = true;
        }
    } else if (stale) {
        m_loadedAddressBook = addressBookStamp();
    }
    if (stale) {
        m_loadedChangeCount = changeCount;
        m_changedHere = false;
        // The kept records' callers hold while the address book does.
        RefPtr<NSArray> calls
            = m_calls && m_partiesAddressBook == m_loadedAddressBook ? loadChangedCalls() : nullptr;
        m_calls = calls ? std::move(calls) : loadCalls();
    }
    return m_calls;
}

// What the records of one reading share: the address book opened on first
// need, its label texts, and the place texts of the run.
struct CHManager::Reading {
    std::unique_ptr<addressbook::ABAddressBookStore> book;
    LabelTexts labels;
    SharedPlaces places;
    // The party of the call before, which the next call often has too;
    // m_parties holds it.
    const CHRecentCall::Party* last {nullptr};
};

RefPtr<CHRecentCall> CHManager::makeRecord(const callhistory::CallRow& row, Reading& reading)
{
    auto resolve = [&](std::optional<std::string_view> address) {
        return CHRecentCall::makeParty(
            address, callerFor(address.value_or(std::string_view()), reading.book, reading.labels));
    };
    auto party = [&](std::optional<std::string_view> address) -> const CHRecentCall::Party* {
        if (!address) {
            if (!m_partyWithoutAddress)
                m_partyWithoutAddress = resolve(address);
            return m_partyWithoutAddress.get();
        }
        if (reading.last && reading.last->address == *address)
            return reading.last;
        auto known = m_parties.find(*address);
        if (known == m_parties.end())
            known = m_parties.insert(resolve(address)).first;
        reading.last = known->get();
        return reading.last;
    };
    return CHRecentCall::create(row, party(row.address), reading.places(row.isoCountryCode, row.location));
}

RefPtr<NSArray> CHManager::loadCalls()
{
    if (m_partiesAddressBook != m_loadedAddressBook) {
        m_parties.clear();
        m_partyWithoutAddress = nullptr;
        m_partiesAddressBook = m_loadedAddressBook;
    }
    Reading reading;
    NSArray::Objects records;
    records.reserve(m_calls ? m_calls->count() : 0);
    callhistory::CallsSeen seen;
    bool read = store().forEachCall(
        [&](const callhistory::CallRow& row) { records.push_back(makeRecord(row, reading)); }, &seen);
    m_readRefused = !read;
    if (!read)
        return m_calls ? m_calls : NSArray::create({});
    m_callsSeen = std::move(seen);
    return NSArray::create(std::move(records));
}

RefPtr<NSArray> CHManager::loadChangedCalls()
{
    if (!m_callsSeen)
        return nullptr;
    Reading reading;
    NSArray::Objects changed;
    std::vector<int64_t> gone;
    // Fills gone with keys to drop and changed with fresh records. On failure neither is used, and
    // null sends the caller to loadCalls.
    if (!store().forEachCallChangedSince(*m_callsSeen, gone,
            [&](const callhistory::CallRow& row) { changed.push_back(makeRecord(row, reading)); }))
        return nullptr;
    // Nothing differs, for example when only an unrelated write moved the count, so the very same
    // array is returned.
    if (changed.empty() && gone.empty())
        return m_calls;
    // Both newest first, as SQLite orders them: by date, then by key.
    auto newer = [](const CHRecentCall& a, const CHRecentCall& b) {
        return a.storedDate() > b.storedDate()
            || (a.storedDate() == b.storedDate() && a.primaryKey() > b.primaryKey());
    };
    NSArray::Objects records;
    records.reserve(m_calls->count() + changed.size());
    auto next = changed.begin();
    for (const auto& object : *m_calls) {
        const auto& kept = static_cast<const CHRecentCall&>(*object);
        // The binary search relies on gone being in ascending order.
        if (std::binary_search(gone.begin(), gone.end(), kept.primaryKey()))
            continue;
        // Changed records newer than the kept one go in first. With kept dates 50 and 30 and a
        // changed 40, the result is 50, 40, 30. On equal dates the higher key leads, so key 9
        // comes before key 7.
        for (; next != changed.end() && newer(static_cast<const CHRecentCall&>(**next), kept); ++next)
            records.push_back(std::move(*next));
        // A new record: the lists' merge writes into the records it is handed.
        records.push_back(CHRecentCall::create(kept));
    }
    // What remains sorts after the last kept record, or is the whole list when none was kept.
    for (; next != changed.end(); ++next)
        records.push_back(std::move(*next));
    return NSArray::create(std::move(records));
}

callhistory::CallHistoryStore& CHManager::storeForChange()
{
    std::lock_guard guard(m_lock);
    // Made once and kept for the manager's life; the store locks itself.
    return store();
}

void CHManager::noteChangeHere()
{
    std::lock_guard guard(m_lock);
    m_changedHere = true;
}

namespace {

RefPtr<NSError> storeError(const std::string& reason)
{
    auto userInfo = NSMutableDictionary::create();
    userInfo->set(NSLocalizedDescriptionKey, NSString::create(reason).get());
    return NSError::create(callhistory::errorDomain, 1, userInfo->copy());
}

} // namespace

void CHManager::deleteCall(CHRecentCall* call)
{
    if (call && storeForChange().deleteCall(call->primaryKey()))
        noteChangeHere();
}

void CHManager::deleteAllCalls()
{
    deleteAllCallsWithError(nullptr);
}

BOOL CHManager::deleteCallsWithUniqueIds(NSObject* uniqueIds, RefPtr<NSError>* error)
{
    auto* array = dynamic_cast<NSArray*>(uniqueIds);
    std::vector<std::string> ids;
    for (const auto& object : array ? array->objects() : NSArray::Objects {}) {
        if (auto* id = dynamic_cast<const NSString*>(object.get()))
            ids.push_back(id->utf8());
    }
    if (ids.empty())
        return YES;
    std::string reason;
    if (!storeForChange().deleteCalls(ids, &reason)) {
        NSError::report(error, storeError(reason));
        return NO;
    }
    noteChangeHere();
    return YES;
}

BOOL CHManager::deleteAllCallsWithError(RefPtr<NSError>* error)
{
    std::string reason;
    if (!storeForChange().deleteAllCalls(&reason)) {
        NSError::report(error, storeError(reason));
        return NO;
    }
    noteChangeHere();
    return YES;
}

void CHManager::flush()
{
    // Takes the same lock as readings and deletions, so a flush never overlaps one made through
    // this manager.
    std::lock_guard guard(m_lock);
    store().flush();
}
