#include "CHPhoneBookManager.h"

#include <addressbook/ABAddressBookStore.h>
#include <addressbook/ABPerson.h>

VM_DEFINE_CLASS(CHPhoneBookManager)

void CHPhoneBookManager::registerClass(rt::ClassBuilder<CHPhoneBookManager>& b)
{
    b.method<&CHPhoneBookManager::getABRecordRef>("getABRecordRef");
    b.method<&CHPhoneBookManager::setABRecordId>("setABRecordId:");
    b.method<&CHPhoneBookManager::abRecordId>("abRecordId");
}

RefPtr<CHPhoneBookManager> CHPhoneBookManager::create(int recordId)
{
    auto manager = make<CHPhoneBookManager>();
    manager->m_recordId = recordId;
    return manager;
}

RefPtr<NSObject> CHPhoneBookManager::getABRecordRef() const
{
    if (m_recordId <= 0)
        return nullptr;
    auto person = addressbook::ABAddressBookStore::open()->person(m_recordId);
    if (!person)
        return nullptr;
    return ABPerson::create(*person);
}
