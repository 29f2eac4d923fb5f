#pragma once

// One entry of the call history, as the platform's CallHistory framework
// hands it out: what the store holds, with the caller resolved against the
// address book. Records are read on the main thread; the store may delete
// them from any thread, which reads only their identity.

#include <foundation/NSArray.h>
#include <foundation/NSDate.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>

#include <cstdint>

#include "CHPhoneBookManager.h"
#include "CallHistoryStore.h"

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
    static RefPtr<CHRecentCall> create(const callhistory::StoredCall&, const Caller&);

    uint32_t callStatus() const { return m_callStatus; }
    uint32_t callType() const { return m_callType; }
    double duration() const { return m_duration; }
    RefPtr<NSString> callerName() const { return m_callerName; }
    RefPtr<NSString> callerId() const { return m_callerId; }
    RefPtr<NSString> callerIdLabel() const { return m_callerIdLabel; }
    RefPtr<NSString> callerIdLocation() const { return m_callerIdLocation; }
    RefPtr<NSDate> date() const { return m_date; }
    RefPtr<NSString> uniqueId() const { return m_uniqueId; }
    RefPtr<NSNumber> addressBookRecordId() const { return m_addressBookRecordId; }
    RefPtr<NSNumber> addressBookCallerIDMultiValueId() const { return m_addressBookCallerIDMultiValueId; }
    RefPtr<CHPhoneBookManager> phoneBookManager();
    // One occurrence dictionary for the stored call, made on first use;
    // callers append the occurrences of calls merged into this one.
    RefPtr<NSMutableArray> callOccurrences();
    void setCallOccurrences(NSMutableArray* occurrences);
    BOOL multiCall() const { return m_multiCall; }
    void setMultiCall(BOOL multiCall) { m_multiCall = multiCall; }
    BOOL read() const { return m_read; }
    RefPtr<NSString> isoCountryCode() const { return m_isoCountryCode; }
    // FaceTime data, in bytes.
    RefPtr<NSNumber> dataUsage() const { return m_dataUsage; }

    int64_t primaryKey() const { return m_primaryKey; }

protected:
    CHRecentCall() = default;

private:
    uint32_t m_callStatus {0};
    uint32_t m_callType {0};
    double m_duration {0};
    RefPtr<NSString> m_callerName;
    RefPtr<NSString> m_callerId;
    RefPtr<NSString> m_callerIdLabel;
    RefPtr<NSString> m_callerIdLocation;
    RefPtr<NSDate> m_date;
    RefPtr<NSString> m_uniqueId;
    RefPtr<NSNumber> m_addressBookRecordId;
    RefPtr<NSNumber> m_addressBookCallerIDMultiValueId;
    RefPtr<CHPhoneBookManager> m_phoneBookManager;
    RefPtr<NSMutableArray> m_callOccurrences;
    bool m_occurrencesMade {false};
    BOOL m_multiCall {NO};
    BOOL m_read {YES};
    RefPtr<NSString> m_isoCountryCode;
    RefPtr<NSNumber> m_dataUsage;
    int64_t m_primaryKey {0};
};
