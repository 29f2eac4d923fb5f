/*
 * Keeps an address-book record id and turns it into a person only when asked; the person is not
 * held here, so a changed id takes effect at the next lookup.
 */
#include "CHPhoneBookManager.h"

#include <addressbook/AddressBook.h>

VM_DEFINE_CLASS(CHPhoneBookManager)

void CHPhoneBookManager::registerClass(rt::ClassBuilder<CHPhoneBookManager>& b)
{
    b.method<&CHPhoneBookManager::getABRecordRef>("getABRecordRef");
    b.method<&CHPhoneBookManager::setABRecordId>("setABRecordId:");
    b.method<&CHPhoneBookManager::abRecordId>("abRecordId");
}

Ref<CHPhoneBookManager> CHPhoneBookManager::create(int recordId)
{
    auto manager = makeRef<CHPhoneBookManager>();
    manager->m_recordId = recordId;
    return manager;
}

RefPtr<NSObject> CHPhoneBookManager::getABRecordRef() const
{
    return ABAddressBookCopyPersonWithRecordID(m_recordId);
}
