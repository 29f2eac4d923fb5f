#pragma once

// A person of the address book, as the platform hands a record out: one read
// from the device's book (its names, birthday and multi-values as they were
// when it was read), or one made in memory by ABPersonCreate, whose values are
// set with ABRecordSetValue (AddressBook.h) and kept in memory only.

#include <foundation/NSString.h>

#include <map>

#include "ABAddressBookStore.h"
#include "ABMultiValue.h"

class ABPerson : public NSObject {
    VM_DECLARE_CLASS(ABPerson, NSObject)
public:
    static Ref<ABPerson> create(addressbook::PersonRecord);
    // With the person's values as the book holds them.
    static Ref<ABPerson> create(addressbook::PersonRecord, const std::vector<addressbook::MultiValueEntry>&);
    // A person in no book.
    static Ref<ABPerson> createEmpty();

    // -1 (kABRecordInvalidID) for a person in no book.
    int recordID() const { return int(m_record.recordId); }
    // Nil when empty.
    RefPtr<NSString> firstName() const;
    RefPtr<NSString> lastName() const;
    RefPtr<NSString> organization() const;
    RefPtr<NSString> compositeName() const;
    const addressbook::PersonRecord& record() const { return m_record; }

    // A property's value (a multi-value, a date or a string), or nil.
    RefPtr<NSObject> value(int property) const;
    void setValue(int property, RefPtr<NSObject>);

protected:
    ABPerson() = default;
    explicit ABPerson(addressbook::PersonRecord record)
        : m_record(std::move(record))
    {
    }

private:
    addressbook::PersonRecord m_record;
    std::map<int, RefPtr<NSObject>> m_values;
};
