#pragma once

// One value of a contact card: the property it belongs to (its id and the
// key a card's delegate is told, "phoneNumbers", "emailAddresses",
// "urlAddresses", "birthdays", "dates", "socialProfiles"), its label, its
// value and its identifier within the person's multi-value. Phone numbers and
// e-mail addresses are items of their own classes, which actions tell apart
// by class.

#include <addressbook/AddressBook.h>

class ABPerson;

class ABPropertyGroupItem : public NSObject {
    VM_DECLARE_CLASS(ABPropertyGroupItem, NSObject)
public:
    // The person's items of the property, in the multi-value's order (one
    // for a birthday).
    static std::vector<RefPtr<ABPropertyGroupItem>> itemsOf(ABPerson*, ABPropertyID);

    ABPropertyID property() const { return m_property; }
    // Nil for a property a card does not show.
    RefPtr<NSString> propertyKey() const;
    // As stored ("_$!<Mobile>!$_"), or nil.
    RefPtr<NSString> label() const { return m_label; }
    // In the device's language ("mobile"); the property's own word without a label.
    RefPtr<NSString> displayLabel() const;
    // A string or a date.
    RefPtr<NSObject> value() const { return m_value; }
    // The value as a person reads it.
    RefPtr<NSString> displayValue() const;
    ABMultiValueIdentifier identifier() const { return m_identifier; }

protected:
    ABPropertyGroupItem() = default;

private:
    template <typename Item>
    static RefPtr<ABPropertyGroupItem> make(
        ABPropertyID, RefPtr<NSString> label, RefPtr<NSObject> value, ABMultiValueIdentifier);

    ABPropertyID m_property {0};
    RefPtr<NSString> m_label;
    RefPtr<NSObject> m_value;
    ABMultiValueIdentifier m_identifier {kABMultiValueInvalidIdentifier};
};

class ABPropertyGroupPhoneItem : public ABPropertyGroupItem {
    VM_DECLARE_CLASS(ABPropertyGroupPhoneItem, ABPropertyGroupItem)
protected:
    ABPropertyGroupPhoneItem() = default;
};

class ABPropertyGroupEmailAddressItem : public ABPropertyGroupItem {
    VM_DECLARE_CLASS(ABPropertyGroupEmailAddressItem, ABPropertyGroupItem)
protected:
    ABPropertyGroupEmailAddressItem() = default;
};

namespace addressbookui {

// The property of a card's key ("phoneNumbers"), or -1.
ABPropertyID propertyForKey(std::string_view);
const char* keyForProperty(ABPropertyID);

} // namespace addressbookui
