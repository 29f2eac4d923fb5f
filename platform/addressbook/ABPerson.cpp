#include "ABPerson.h"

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
    return text.empty() ? nullptr : NSString::create(text);
}

} // namespace

RefPtr<ABPerson> ABPerson::create(addressbook::PersonRecord record)
{
    return make<ABPerson>(std::move(record));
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
