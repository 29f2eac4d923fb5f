/*
 * Keeps a person's values in two places: the names and the organisation as strings in the record,
 * the other properties as objects in a map. value and setValue choose between the two by property,
 * so a caller sees one set of values. For a person of the book, the stored rows are first gathered
 * into mutable multi-values, one per property, and the person is given immutable copies of them.
 */
#include "ABPerson.h"

#include <foundation/NSDate.h>

#include <cstdlib>

#include "AddressBook.h"

VM_DEFINE_CLASS(ABPerson)

void ABPerson::registerClass(rt::ClassBuilder<ABPerson>& b)
{
    b.method<&ABPerson::recordID>("recordID");
    b.method<&ABPerson::firstName>("firstName");
    b.method<&ABPerson::lastName>("lastName");
    b.method<&ABPerson::organization>("organization");
    b.method<&ABPerson::compositeName>("compositeName");
}

namespace {

RefPtr<NSString> stringOrNil(const std::string& text)
{
    // A field that was cleared and one that was never filled read alike, as nil.
    return text.empty() ? nullptr : RefPtr(NSString::create(text));
}

// A stored value as the property's type holds it; nil when it cannot be read.
RefPtr<NSObject> storedValue(int property, const std::string& text)
{
    if (ABPersonGetTypeOfProperty(property) != kABMultiDateTimePropertyType)
        return NSString::create(text);
    char* end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    // The whole text has to be a number: "12.5" is read, while "12x" stops at the x and "" uses no
    // characters, and both give nil.
    if (!end || end == text.c_str() || *end)
        return nullptr;
    return NSDate::create(seconds);
}

} // namespace

Ref<ABPerson> ABPerson::create(addressbook::PersonRecord record)
{
    return makeRef<ABPerson>(std::move(record));
}

Ref<ABPerson> ABPerson::create(
    addressbook::PersonRecord record, const std::vector<addressbook::MultiValueEntry>& entries)
{
    auto person = create(std::move(record));
    if (person->m_record.birthday)
        person->m_values[kABPersonBirthdayProperty] = NSDate::create(*person->m_record.birthday);
    // Each property's entries keep the identifiers the book gave them.
    std::map<int, RefPtr<ABMultiValue>> multiValues;
    for (auto& entry : entries) {
        ABPropertyType type = ABPersonGetTypeOfProperty(entry.property);
        // The row's value is made before its property is checked; the test below then drops rows
        // of single-valued or unknown properties, so a stored row cannot replace the birthday set
        // above.
        auto value = storedValue(entry.property, entry.value);
        // An identifier beyond the platform's 32 bits would be cut into another's.
        if (!(type & kABMultiValueMask) || !value || entry.identifier != int32_t(entry.identifier))
            continue;
        // The first row of a property finds a null here and makes the multi-value; later rows of
        // it add to the same one in the order they came.
        auto& multiValue = multiValues[entry.property];
        if (!multiValue)
            multiValue = ABMultiValue::create(type, true);
        multiValue->addWithIdentifier(value.get(), stringOrNil(entry.label).get(), int32_t(entry.identifier));
    }
    // Done after the loop, since an immutable copy takes no more entries.
    for (auto& [property, multiValue] : multiValues)
        person->m_values[property] = multiValue->immutableCopy();
    return person;
}

Ref<ABPerson> ABPerson::createEmpty()
{
    addressbook::PersonRecord record;
    record.recordId = kABRecordInvalidID;
    return create(std::move(record));
}

RefPtr<NSString> ABPerson::firstName() const
{
    return stringOrNil(m_record.first);
}

RefPtr<NSString> ABPerson::lastName() const
{
    return stringOrNil(m_record.last);
}

RefPtr<NSString> ABPerson::organization() const
{
    return stringOrNil(m_record.organization);
}

RefPtr<NSString> ABPerson::compositeName() const
{
    return stringOrNil(m_record.compositeName());
}

// Strings come from the record and the rest from the map, where a property with no entry gives
// nil.
RefPtr<NSObject> ABPerson::value(int property) const
{
    switch (property) {
    case kABPersonFirstNameProperty:
        return firstName();
    case kABPersonLastNameProperty:
        return lastName();
    case kABPersonOrganizationProperty:
        return organization();
    default:
        break;
    }
    auto found = m_values.find(property);
    return found == m_values.end() ? nullptr : found->second;
}

// Anything but a string, nil included, empties a name or the organisation. The other properties
// are stored without a look at their type, which ABRecordSetValue checks before it calls this.
void ABPerson::setValue(int property, RefPtr<NSObject> value)
{
    auto text = [&] {
        auto* string = dynamicDowncast<NSString>(value.get());
        return string ? string->utf8() : std::string();
    };
    switch (property) {
    case kABPersonFirstNameProperty:
        m_record.first = text();
        return;
    case kABPersonLastNameProperty:
        m_record.last = text();
        return;
    case kABPersonOrganizationProperty:
        m_record.organization = text();
        return;
    default:
        break;
    }
    if (value)
        m_values[property] = std::move(value);
    else
        m_values.erase(property);
}
