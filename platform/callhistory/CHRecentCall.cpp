#include "CHRecentCall.h"

#include <foundation/NSDictionary.h>

#include "CallOccurrenceKeys.h"

VM_DEFINE_CLASS(CHRecentCall)

void CHRecentCall::registerClass(rt::ClassBuilder<CHRecentCall>& b)
{
    b.method<&CHRecentCall::callStatus>("callStatus");
    b.method<&CHRecentCall::callType>("callType");
    b.method<&CHRecentCall::duration>("duration");
    b.method<&CHRecentCall::callerName>("callerName");
    b.method<&CHRecentCall::callerId>("callerId");
    b.method<&CHRecentCall::callerIdLabel>("callerIdLabel");
    b.method<&CHRecentCall::callerIdLocation>("callerIdLocation");
    b.method<&CHRecentCall::date>("date");
    b.method<&CHRecentCall::uniqueId>("uniqueId");
    b.method<&CHRecentCall::addressBookRecordId>("addressBookRecordId");
    b.method<&CHRecentCall::addressBookCallerIDMultiValueId>("addressBookCallerIDMultiValueId");
    b.method<&CHRecentCall::phoneBookManager>("phoneBookManager");
    b.method<&CHRecentCall::callOccurrences>("callOccurrences");
    b.method<&CHRecentCall::setCallOccurrences>("setCallOccurrences:");
    b.method<&CHRecentCall::multiCall>("multiCall");
    b.method<&CHRecentCall::setMultiCall>("setMultiCall:");
    b.method<&CHRecentCall::read>("read");
    b.method<&CHRecentCall::isoCountryCode>("isoCountryCode");
    b.method<&CHRecentCall::dataUsage>("dataUsage");
    b.ivar<&CHRecentCall::m_multiCall>("_multiCall");
}

RefPtr<CHRecentCall> CHRecentCall::create(const callhistory::StoredCall& stored, const Caller& caller)
{
    auto call = make<CHRecentCall>();
    call->m_primaryKey = stored.primaryKey;
    call->m_callStatus = stored.kind.callStatus;
    call->m_callType = stored.kind.callType;
    call->m_duration = stored.kind.duration;
    call->m_callerName = caller.name;
    call->m_callerIdLabel = caller.label;
    if (stored.address)
        call->m_callerId = NSString::create(*stored.address);
    if (stored.location)
        call->m_callerIdLocation = NSString::create(*stored.location);
    call->m_date = NSDate::create(stored.date);
    call->m_uniqueId = NSString::create(stored.uniqueId);
    call->m_addressBookRecordId = NSNumber::create(caller.recordId);
    call->m_addressBookCallerIDMultiValueId = NSNumber::create(caller.multiValueId);
    call->m_read = stored.read;
    if (stored.isoCountryCode)
        call->m_isoCountryCode = NSString::create(*stored.isoCountryCode);
    call->m_dataUsage = NSNumber::create(stored.dataUsage);
    return call;
}

RefPtr<CHPhoneBookManager> CHRecentCall::phoneBookManager()
{
    if (!m_phoneBookManager)
        m_phoneBookManager = CHPhoneBookManager::create(m_addressBookRecordId->intValue());
    return m_phoneBookManager;
}

RefPtr<NSMutableArray> CHRecentCall::callOccurrences()
{
    if (!m_occurrencesMade) {
        m_occurrencesMade = true;
        auto occurrence = NSMutableDictionary::create();
        occurrence->set(kCHCallOccurrenceUniqueIdKey, m_uniqueId.get());
        occurrence->set(kCHCallOccurrenceDateKey, m_date.get());
        occurrence->set(kCHCallOccurrenceCallStatusKey, NSNumber::create(m_callStatus).get());
        occurrence->set(kCHCallOccurrenceDurationKey, NSNumber::create(m_duration).get());
        occurrence->set(kCHCallOccurrenceCallTypeKey, NSNumber::create(m_callType).get());
        occurrence->set(kCHCallOccurrenceDataUsageKey, m_dataUsage.get());
        m_callOccurrences = NSMutableArray::create({occurrence});
    }
    return m_callOccurrences;
}

void CHRecentCall::setCallOccurrences(NSMutableArray* occurrences)
{
    m_occurrencesMade = true;
    m_callOccurrences = occurrences;
}
