/*
 * Holds an ordered list of typed, labelled values and gives each an identifier that does not
 * depend on its position. Both ways of adding refuse an immutable list or a value of the wrong
 * type, and both move the same counter forward so that identifiers stay unique.
 */
#include "ABMultiValue.h"

#include <foundation/NSDate.h>

#include <algorithm>
#include <limits>

#include "AddressBook.h"

VM_DEFINE_CLASS(ABMultiValue)

void ABMultiValue::registerClass(rt::ClassBuilder<ABMultiValue>&)
{
}

Ref<ABMultiValue> ABMultiValue::create(uint32_t propertyType, bool isMutable)
{
    auto multiValue = makeRef<ABMultiValue>();
    multiValue->m_propertyType = propertyType;
    multiValue->m_isMutable = isMutable;
    return multiValue;
}

bool ABMultiValue::holdsItsType(const NSObject* value) const
{
    switch (m_propertyType) {
    case kABMultiStringPropertyType:
        return dynamicDowncast<const NSString>(value);
    case kABMultiDateTimePropertyType:
        return dynamicDowncast<const NSDate>(value);
    // A list of any other property type accepts no values.
    default:
        return false;
    }
}

int32_t ABMultiValue::add(NSObject* value, NSString* label)
{
    // The counter is 64-bit so that it can pass 2147483647 without wrapping; from then on
    // additions are refused.
    if (!m_isMutable || !holdsItsType(value) || m_nextIdentifier > std::numeric_limits<int32_t>::max())
        return kABMultiValueInvalidIdentifier;
    auto identifier = int32_t(m_nextIdentifier++);
    m_entries.push_back({value, label, identifier});
    return identifier;
}

int32_t ABMultiValue::addWithIdentifier(NSObject* value, NSString* label, int32_t identifier)
{
    if (!m_isMutable || !holdsItsType(value) || identifier < 0 || indexOf(identifier) >= 0)
        return kABMultiValueInvalidIdentifier;
    m_entries.push_back({value, label, identifier});
    // With the counter at 2, storing identifier 5 moves it to 6; storing 3 afterwards leaves it at
    // 6.
    m_nextIdentifier = std::max(m_nextIdentifier, int64_t(identifier) + 1);
    return identifier;
}

long ABMultiValue::indexOf(int32_t identifier) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].identifier == identifier)
            return long(i);
    }
    return -1;
}

// The copy has its own list but shares the value and label objects.
RefPtr<ABMultiValue> ABMultiValue::immutableCopy() const
{
    auto copy = create(m_propertyType, false);
    copy->m_entries = m_entries;
    copy->m_nextIdentifier = m_nextIdentifier;
    return copy;
}
