#pragma once

// A person of the address book, as the platform hands a record out.

#include <foundation/NSString.h>

#include "ABAddressBookStore.h"

class ABPerson : public NSObject {
    VM_DECLARE_CLASS(ABPerson, NSObject)
public:
    static RefPtr<ABPerson> create(addressbook::PersonRecord);

    int recordID() const { return int(m_record.recordId); }
    // Nil when empty.
    RefPtr<NSString> firstName() const;
    RefPtr<NSString> lastName() const;
    RefPtr<NSString> organization() const;
    RefPtr<NSString> compositeName() const;
    const addressbook::PersonRecord& record() const { return m_record; }

protected:
    ABPerson() = default;
    explicit ABPerson(addressbook::PersonRecord record)
        : m_record(std::move(record))
    {
    }

private:
    addressbook::PersonRecord m_record;
};
