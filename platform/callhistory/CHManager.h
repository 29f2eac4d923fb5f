#pragma once

// The platform's call-history manager: the history as call records, newest
// first, and its deletion. A manager that was sent registerForNotifications
// follows changes that other managers and processes make to the store; the
// changes a manager makes itself it always sees. Its answer stays the same
// array while the history does; after a change it is a new array of new
// records, as a full load would make them (callers write into the records
// they are handed), though it reads only the calls that changed and copies
// the rest from the records it has; a reading that the store refuses (another
// connection holding it) leaves the answer as it was, and the next call reads
// again. The deletions may be sent on the global queue while the main thread
// reads; each is one transaction that waits a few seconds for a store held by
// another connection, and the forms with error: say why one failed. A
// registered manager also turns the address book's change into
// addressBookChangedInternalNotification on the Darwin centre.

#include <foundation/NSArray.h>
#include <foundation/NSError.h>

#include <absl/container/flat_hash_set.h>
#include <absl/hash/hash.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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
    // Every call whose unique id is in the array (of strings), or none; NO
    // with the reason when the store refused.
    BOOL deleteCallsWithUniqueIds(NSObject* uniqueIds, RefPtr<NSError>* error);
    BOOL deleteAllCallsWithError(RefPtr<NSError>* error);
    void flush();

protected:
    CHManager() = default;

private:
    // All under m_lock.
    callhistory::CallHistoryStore& store();
    // The store, for a change that waits for it without holding m_lock.
    callhistory::CallHistoryStore& storeForChange();
    void noteChangeHere();
    RefPtr<NSArray> loadCalls();
    // The records with the calls added or changed since they were loaded
    // read anew, those gone dropped, and copies of the rest; nil when only
    // a full load tells.
    RefPtr<NSArray> loadChangedCalls();
    struct Reading;
    RefPtr<CHRecentCall> makeRecord(const callhistory::CallRow&, Reading&);

    // What the address book was when it was last read: its file, and the
    // device locale that its labels and number matching depend on.
    struct AddressBookStamp {
        std::string path;
        uint64_t device {0};
        uint64_t inode {0};
        int64_t modified {0}; // nanoseconds
        int64_t size {-1};
        uint32_t changeCounter {0}; // SQLite counts every committed change in its header
        std::string locale;
        std::string language;
        bool operator==(const AddressBookStamp&) const = default;
    };
    static AddressBookStamp addressBookStamp();

    // Looked up once a call, among as many parties as a tenth of the calls:
    // a flat table of the parties themselves, each found by the address it
    // keeps, so that a lookup touches a slot of a small table and the party.
    struct PartyAddress {
        using is_transparent = void;
        static std::string_view of(std::string_view address) { return address; }
        static std::string_view of(const RefPtr<const CHRecentCall::Party>& party) { return party->address; }
        size_t operator()(const auto& key) const;
        bool operator()(const auto& a, const auto& b) const { return of(a) == of(b); }
    };
    using PartyMap = absl::flat_hash_set<RefPtr<const CHRecentCall::Party>, PartyAddress, PartyAddress>;

    std::mutex m_lock;
    std::unique_ptr<callhistory::CallHistoryStore> m_store;
    RefPtr<NSArray> m_calls;
    // What the store held when m_calls was read from it; nil when they differ.
    std::optional<callhistory::CallsSeen> m_callsSeen;
    int64_t m_loadedChangeCount {0};
    AddressBookStamp m_loadedAddressBook;
    // A history calls the same few parties again and again: who each stored
    // number or address is, kept while the address book stays as stamped.
    PartyMap m_parties;
    RefPtr<const CHRecentCall::Party> m_partyWithoutAddress;
    AddressBookStamp m_partiesAddressBook;
    bool m_registered {false};
    // A deletion made here, which even a manager that follows no changes sees.
    bool m_changedHere {false};
    // The last reading failed: m_calls is what was read before it.
    bool m_readRefused {false};
};
