#include "CallOccurrence.h"

#include <foundation/NSDate.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>

#include <array>

#include "CallOccurrenceKeys.h"

namespace callhistory {
namespace {

// One of each key for every occurrence of every record (never freed).
const std::array<RefPtr<NSString>, 6>& occurrenceKeys()
{
    static const auto* keys = new std::array<RefPtr<NSString>, 6> {
        NSString::create(kCHCallOccurrenceUniqueIdKey), NSString::create(kCHCallOccurrenceDateKey),
        NSString::create(kCHCallOccurrenceCallStatusKey), NSString::create(kCHCallOccurrenceDurationKey),
        NSString::create(kCHCallOccurrenceCallTypeKey), NSString::create(kCHCallOccurrenceDataUsageKey)};
    return *keys;
}

class CallOccurrence final : public NSArrayDeferredElement {
public:
    explicit CallOccurrence(OccurrenceValues values)
        : m_values(std::move(values))
    {
    }

private:
    RefPtr<NSObject> makeObject() const override
    {
        const auto& keys = occurrenceKeys();
        NSDictionary::Entries entries;
        entries.reserve(keys.size());
        entries.emplace_back(keys[0], NSString::create(m_values.uniqueId.text()));
        entries.emplace_back(keys[1], NSDate::create(m_values.date));
        entries.emplace_back(keys[2], NSNumber::create(m_values.callStatus));
        entries.emplace_back(keys[3], NSNumber::create(m_values.duration));
        entries.emplace_back(keys[4], NSNumber::create(m_values.callType));
        entries.emplace_back(keys[5], NSNumber::create(m_values.dataUsage));
        return NSMutableDictionary::createWithDistinctKeys(std::move(entries));
    }

    RefPtr<NSObject> valueWithoutObject(std::string_view key) const override
    {
        if (key == kCHCallOccurrenceUniqueIdKey)
            return NSString::create(m_values.uniqueId.text());
        return nullptr;
    }

    OccurrenceValues m_values;
};

} // namespace

Ref<NSArrayDeferredElement> makeOccurrence(OccurrenceValues values)
{
    return makeDeferredElement<CallOccurrence>(std::move(values));
}

} // namespace callhistory
