/*
 * Wraps the values a person has for one property in items that a card can show and act on.
 * itemsOf() reads the record and makes one item per value, choosing the class by property; the
 * items then produce their label and text on request. A small table links property numbers to the
 * string keys used in delegate messages.
 */
#include "ABPropertyGroupItem.h"

#include <addressbook/ABLabels.h>
#include <addressbook/ABPerson.h>
#include <foundation/NSDate.h>
#include <foundation/NSDateFormatter.h>
#include <foundation/NSTimeZone.h>

#include <array>
#include <utility>

VM_DEFINE_CLASS(ABPropertyGroupItem)
VM_DEFINE_CLASS(ABPropertyGroupPhoneItem)
VM_DEFINE_CLASS(ABPropertyGroupEmailAddressItem)

void ABPropertyGroupItem::registerClass(rt::ClassBuilder<ABPropertyGroupItem>& b)
{
    b.method<&ABPropertyGroupItem::property>("property");
    b.method<&ABPropertyGroupItem::propertyKey>("propertyKey");
    b.method<&ABPropertyGroupItem::label>("label");
    b.method<&ABPropertyGroupItem::displayLabel>("displayLabel");
    b.method<&ABPropertyGroupItem::value>("value");
    b.method<&ABPropertyGroupItem::displayValue>("displayValue");
    b.method<&ABPropertyGroupItem::identifier>("identifier");
}

void ABPropertyGroupPhoneItem::registerClass(rt::ClassBuilder<ABPropertyGroupPhoneItem>&)
{
}

void ABPropertyGroupEmailAddressItem::registerClass(rt::ClassBuilder<ABPropertyGroupEmailAddressItem>&)
{
}

namespace addressbookui {
namespace {

// Searched in both directions, so each number and each key may appear only once; with a duplicate
// the first entry would win.
constexpr std::array<std::pair<ABPropertyID, const char*>, 6> keys {{
    {kABPersonPhoneProperty, "phoneNumbers"},
    {kABPersonEmailProperty, "emailAddresses"},
    {kABPersonURLProperty, "urlAddresses"},
    {kABPersonBirthdayProperty, "birthdays"},
    {kABPersonDateProperty, "dates"},
    {kABPersonSocialProfileProperty, "socialProfiles"},
}};

} // namespace

// The whole key must match, including case: "phoneNumbers" gives the phone property,
// "phonenumbers" gives -1.
ABPropertyID propertyForKey(std::string_view key)
{
    for (auto& [property, name] : keys) {
        if (key == name)
            return property;
    }
    return -1;
}

const char* keyForProperty(ABPropertyID property)
{
    for (auto& [id, name] : keys) {
        if (id == property)
            return name;
    }
    // Callers must test for null before making a string of it, as propertyKey() does.
    return nullptr;
}

} // namespace addressbookui

template <typename Item>
RefPtr<ABPropertyGroupItem> ABPropertyGroupItem::make(
    ABPropertyID property, RefPtr<NSString> label, RefPtr<NSObject> value, ABMultiValueIdentifier identifier)
{
    // The leading :: is needed because the member template of the same name hides the global
    // make().
    RefPtr<ABPropertyGroupItem> item = ::make<Item>();
    item->m_property = property;
    item->m_label = std::move(label);
    item->m_value = std::move(value);
    item->m_identifier = identifier;
    return item;
}

std::vector<RefPtr<ABPropertyGroupItem>> ABPropertyGroupItem::itemsOf(ABPerson* person, ABPropertyID property)
{
    std::vector<RefPtr<ABPropertyGroupItem>> items;
    auto value = ABRecordCopyValue(person, property);
    if (!value)
        return items;
    auto* multiValue = dynamicDowncast<ABMultiValue>(value.get());
    if (!multiValue) {
        // A property that holds a single value becomes one item with no label and the invalid
        // identifier, as there is no list entry to point to.
        items.push_back(make<ABPropertyGroupItem>(property, nullptr, value, kABMultiValueInvalidIdentifier));
        return items;
    }
    for (long i = 0; i < ABMultiValueGetCount(multiValue); ++i) {
        auto label = ABMultiValueCopyLabelAtIndex(multiValue, i);
        auto entry = ABMultiValueCopyValueAtIndex(multiValue, i);
        // The identifier is carried along rather than the index, since highlights and delegates
        // name a value by identifier.
        auto identifier = ABMultiValueGetIdentifierAtIndex(multiValue, i);
        if (property == kABPersonPhoneProperty)
            items.push_back(make<ABPropertyGroupPhoneItem>(property, label, entry, identifier));
        else if (property == kABPersonEmailProperty)
            items.push_back(make<ABPropertyGroupEmailAddressItem>(property, label, entry, identifier));
        else
            items.push_back(make<ABPropertyGroupItem>(property, label, entry, identifier));
    }
    return items;
}

RefPtr<NSString> ABPropertyGroupItem::propertyKey() const
{
    const char* key = addressbookui::keyForProperty(m_property);
    return key ? RefPtr(NSString::create(key)) : nullptr;
}

// A stored label is used first. Without one, a birthday gets the birthday label and a phone
// number, for example, gets the "other" label.
RefPtr<NSString> ABPropertyGroupItem::displayLabel() const
{
    if (m_label)
        return NSString::create(addressbook::localizedLabel(m_label->utf8()));
    // A birthday has no label of its own.
    return NSString::create(addressbook::localizedLabel(
        m_property == kABPersonBirthdayProperty ? "_$!<Birthday>!$_" : "_$!<Other>!$_"));
}

RefPtr<NSString> ABPropertyGroupItem::displayValue() const
{
    // Decided by the class of the value, not by the property, so birthdays and other dates are
    // formatted alike. Midnight UTC on 1 May would read as 30 April in a zone five hours behind,
    // hence the fixed zone below.
    if (auto* date = dynamicDowncast<NSDate>(m_value.get())) {
        auto formatter = NSDateFormatter::create();
        formatter->setDateStyle(NSDateFormatterLongStyle);
        formatter->setTimeStyle(NSDateFormatterNoStyle);
        // Stored at midnight in UTC: a day, whatever the device's zone.
        formatter->setTimeZone(NSTimeZone::create("UTC").get());
        return formatter->stringFromDate(date);
    }
    // A value that is neither a date nor a string gives null, so callers must allow for an item
    // without text.
    return dynamicDowncast<NSString>(m_value);
}
