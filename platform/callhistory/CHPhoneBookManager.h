#pragma once

// A call record's link to its contact: the address-book record it was
// matched with, handed out as the book's person.

#include <runtime/ClassBuilder.h>

class CHPhoneBookManager : public NSObject {
    VM_DECLARE_CLASS(CHPhoneBookManager, NSObject)
public:
    static Ref<CHPhoneBookManager> create(int recordId);

    // The ABPerson, read afresh from the address book; nil for no contact.
    RefPtr<NSObject> getABRecordRef() const;
    void setABRecordId(int recordId) { m_recordId = recordId; }
    int abRecordId() const { return m_recordId; }

protected:
    CHPhoneBookManager() = default;

private:
    int m_recordId {0};
};
