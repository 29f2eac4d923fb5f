/*
 * Builds call records from a store row, from an owned copy of one or from another record, and
 * makes costlier objects when they are first asked for. The plain values sit in the record, while
 * caller and place are immutable objects that many records can point at. A new stored field has to
 * be filled in both the row form and the copying form of create, or copied records lose it.
 * Nothing here locks, so the lazily filled parts rely on use from one thread.
 */
#include "CHRecentCall.h"

#include "CallOccurrence.h"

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

RefPtr<const CHRecentCall::Party> CHRecentCall::makeParty(
    std::optional<std::string_view> address, const Caller& caller)
{
    // The count of a new Party starts at 1, and adoptRef takes over that reference; retaining it
    // again would leave the count at 1 after the last holder let go.
    auto party = adoptRef(new Party);
    // A missing address and an empty one both leave the address text empty. Only callerId tells
    // them apart: nil for the first, an empty string object for the second.
    if (address) {
        party->address = *address;
        party->callerId = NSString::create(std::string(*address));
    }
    party->name = caller.name;
    party->label = caller.label;
    party->recordId = NSNumber::create(caller.recordId);
    party->multiValueId = NSNumber::create(caller.multiValueId);
    return party;
}

RefPtr<const CHRecentCall::Place> CHRecentCall::makePlace(
    std::optional<std::string_view> isoCountryCode, std::optional<std::string_view> location)
{
    auto place = adoptRef(new Place);
    if (isoCountryCode)
        place->isoCountryCode = NSString::create(std::string(*isoCountryCode));
    if (location)
        place->location = NSString::create(std::string(*location));
    return place;
}

Ref<CHRecentCall> CHRecentCall::create(
    const callhistory::CallRow& row, RefPtr<const Party> party, RefPtr<const Place> place)
{
    auto call = makeRef<CHRecentCall>();
    call->m_primaryKey = row.primaryKey;
    call->m_callStatus = row.kind.callStatus;
    call->m_callType = row.kind.callType;
    call->m_duration = row.kind.duration;
    call->m_dateValue = row.date;
    call->m_dataUsageValue = row.dataUsage;
    call->m_uniqueId = callhistory::CallUniqueId(row.uniqueId);
    call->m_read = row.read;
    // Neither party nor place may be null: the accessors, such as callerName() and
    // isoCountryCode(), dereference them without a check.
    call->m_party = std::move(party);
    call->m_place = std::move(place);
    return call;
}

Ref<CHRecentCall> CHRecentCall::create(const callhistory::StoredCall& stored, const Caller& caller)
{
    // The text is taken by reference because the view points into it; a by-value parameter would
    // be gone when the lambda returns.
    auto view = [](const std::optional<std::string>& text) {
        return text ? std::optional<std::string_view>(*text) : std::nullopt;
    };
    callhistory::CallRow row {stored.primaryKey, stored.uniqueId, view(stored.address), stored.kind,
        stored.date, stored.read, view(stored.isoCountryCode), view(stored.location), stored.dataUsage};
    return create(row, makeParty(row.address, caller), makePlace(row.isoCountryCode, row.location));
}

Ref<CHRecentCall> CHRecentCall::create(const CHRecentCall& stored)
{
    // The occurrence fields keep their defaults, so if the source's list has grown to three
    // through merging, the copy still starts with one of its own.
    auto call = makeRef<CHRecentCall>();
    call->m_primaryKey = stored.m_primaryKey;
    call->m_callStatus = stored.m_callStatus;
    call->m_callType = stored.m_callType;
    call->m_duration = stored.m_duration;
    call->m_dateValue = stored.m_dateValue;
    call->m_dataUsageValue = stored.m_dataUsageValue;
    call->m_uniqueId = stored.m_uniqueId;
    call->m_read = stored.m_read;
    call->m_party = stored.m_party;
    call->m_place = stored.m_place;
    // Made from the stored values alone and never changed: shared. What
    // callers write into (the occurrences) and the phone-book manager are not.
    if (const auto* made = stored.m_made.get(); made && (made->date || made->uniqueId || made->dataUsage)) {
        // Reached only when one of the three shared objects exists, so copying a record that made
        // none of them costs no second allocation.
        auto& copy = call->made();
        copy.date = made->date;
        copy.uniqueId = made->uniqueId;
        copy.dataUsage = made->dataUsage;
    }
    return call;
}

CHRecentCall::Made& CHRecentCall::made() const
{
    if (!m_made)
        m_made = std::make_unique<Made>();
    return *m_made;
}

RefPtr<NSDate> CHRecentCall::date() const
{
    // A reference to the slot, so that the assignment below also caches the object for the next
    // call.
    auto& date = made().date;
    if (!date)
        date = NSDate::create(m_dateValue);
    return date;
}

RefPtr<NSString> CHRecentCall::uniqueId() const
{
    auto& uniqueId = made().uniqueId;
    if (!uniqueId)
        uniqueId = NSString::create(m_uniqueId.text());
    return uniqueId;
}

RefPtr<NSNumber> CHRecentCall::dataUsage() const
{
    auto& dataUsage = made().dataUsage;
    if (!dataUsage)
        dataUsage = NSNumber::create(m_dataUsageValue);
    return dataUsage;
}

RefPtr<CHPhoneBookManager> CHRecentCall::phoneBookManager()
{
    auto& manager = made().phoneBookManager;
    // The id is read once. A later setABRecordId: changes this manager alone, not the party that
    // other records share.
    if (!manager)
        manager = CHPhoneBookManager::create(m_party->recordId->intValue());
    return manager;
}

RefPtr<NSMutableArray> CHRecentCall::callOccurrences()
{
    // A flag and not a nil test: after setCallOccurrences(nil) the answer has to stay nil and not
    // be rebuilt from the stored call.
    if (!m_occurrencesMade) {
        m_occurrencesMade = true;
        NSArray::Objects occurrence;
        occurrence.push_back(callhistory::makeOccurrence(
            {m_uniqueId, m_dateValue, m_duration, m_dataUsageValue, m_callStatus, m_callType}));
        m_callOccurrences = NSMutableArray::createHoldingDeferred(std::move(occurrence));
    }
    return m_callOccurrences;
}

void CHRecentCall::setCallOccurrences(NSMutableArray* occurrences)
{
    m_occurrencesMade = true;
    // Holds the caller's array itself, so what is appended to it later shows up in this record
    // too.
    m_callOccurrences = occurrences;
}
