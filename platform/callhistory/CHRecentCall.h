#pragma once

// One entry of the call history, as the platform's CallHistory framework
// hands it out: what the store holds, with the caller resolved against the
// address book. Records are read on the main thread; the store may delete
// them from any thread, which reads only their identity.

#include <foundation/NSArray.h>
#include <foundation/NSDate.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "CHPhoneBookManager.h"
#include "CallHistoryStore.h"
#include "CallUniqueId.h"

class CHRecentCall : public NSObject {
    VM_DECLARE_CLASS(CHRecentCall, NSObject)
public:
    // Who the caller is in the address book; nil names for an unknown caller.
    struct Caller {
        RefPtr<NSString> name;
        RefPtr<NSString> label;
        int recordId {0};
        int64_t multiValueId {-1};
    };
    // Values that the records of a load share, made once and never changed,
    // counted by the records that hold them.
    template <typename T> class Shared {
    public:
        void retain() const { m_count.fetch_add(1, std::memory_order_relaxed); }
        void release() const
        {
            if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete static_cast<const T*>(this);
        }

    private:
        mutable std::atomic<uint32_t> m_count {1};
    };
    // The stored number or address with its caller. A manager finds parties
    // by their address, which is kept here beside the count so that finding
    // one and counting a reference to it touch the same memory.
    struct Party : Shared<Party> {
        std::string address;
        RefPtr<NSString> callerId;
        RefPtr<NSString> name;
        RefPtr<NSString> label;
        RefPtr<NSNumber> recordId;
        RefPtr<NSNumber> multiValueId;
    };
    static RefPtr<const Party> makeParty(std::optional<std::string_view> address, const Caller&);
    // Where the call was made, as stored: the country code and the place
    // texts, nil for none.
    struct Place : Shared<Place> {
        RefPtr<NSString> isoCountryCode;
        RefPtr<NSString> location;
    };
    static RefPtr<const Place> makePlace(
        std::optional<std::string_view> isoCountryCode, std::optional<std::string_view> location);
    static Ref<CHRecentCall> create(const callhistory::CallRow&, RefPtr<const Party>, RefPtr<const Place>);
    static Ref<CHRecentCall> create(const callhistory::StoredCall&, const Caller&);
    // A record of the same stored call as another, as a load of its row makes
    // it: without what was written into the other since (occurrences merged
    // in, multiCall), sharing the date, unique id and data usage it made.
    static Ref<CHRecentCall> create(const CHRecentCall&);

    uint32_t callStatus() const { return m_callStatus; }
    uint32_t callType() const { return m_callType; }
    double duration() const { return m_duration; }
    // Shared, never changed: held by the record for as long as it lives,
    // so callers that only look need not count a reference.
    const RefPtr<NSString>& callerName() const { return m_party->name; }
    const RefPtr<NSString>& callerId() const { return m_party->callerId; }
    const RefPtr<NSString>& callerIdLabel() const { return m_party->label; }
    const RefPtr<NSString>& callerIdLocation() const { return m_place->location; }
    // The objects below are made on first use from the stored values, and
    // then the same each time.
    RefPtr<NSDate> date() const;
    RefPtr<NSString> uniqueId() const;
    const RefPtr<NSNumber>& addressBookRecordId() const { return m_party->recordId; }
    const RefPtr<NSNumber>& addressBookCallerIDMultiValueId() const { return m_party->multiValueId; }
    RefPtr<CHPhoneBookManager> phoneBookManager();
    // One occurrence dictionary for the stored call, made on first use;
    // callers append the occurrences of calls merged into this one.
    RefPtr<NSMutableArray> callOccurrences();
    void setCallOccurrences(NSMutableArray* occurrences);
    BOOL multiCall() const { return m_multiCall; }
    void setMultiCall(BOOL multiCall) { m_multiCall = multiCall; }
    BOOL read() const { return m_read; }
    const RefPtr<NSString>& isoCountryCode() const { return m_place->isoCountryCode; }
    // FaceTime data, in bytes.
    RefPtr<NSNumber> dataUsage() const;

    int64_t primaryKey() const { return m_primaryKey; }
    // Seconds since 2001-01-01, as stored.
    double storedDate() const { return m_dateValue; }

protected:
    CHRecentCall() = default;

private:
    // As stored, packed: a history holds a record a call.
    int64_t m_primaryKey {0};
    double m_duration {0};
    double m_dateValue {0};
    int64_t m_dataUsageValue {0};
    callhistory::CallUniqueId m_uniqueId;
    uint32_t m_callStatus {0};
    uint32_t m_callType {0};
    BOOL m_read {YES};
    BOOL m_multiCall {NO};
    bool m_occurrencesMade {false};
    RefPtr<const Party> m_party;
    RefPtr<const Place> m_place;
    // Beside the stored values, not with what is made on first use: a merge
    // asks every record of a run for its occurrences, a third of a history.
    RefPtr<NSMutableArray> m_callOccurrences;

    // What is made on first use, apart, since most records never need it;
    // records are read on the main thread only.
    struct Made {
        RefPtr<NSDate> date;
        RefPtr<NSString> uniqueId;
        RefPtr<NSNumber> dataUsage;
        RefPtr<CHPhoneBookManager> phoneBookManager;
    };
    Made& made() const;
    mutable std::unique_ptr<Made> m_made;
};
