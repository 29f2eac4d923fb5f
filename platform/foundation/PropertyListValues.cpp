#include "PropertyListValues.h"

#include "NSNumber.h"
#include "NSString.h"

VM_DEFINE_CLASS(PropertyListUID)

void PropertyListUID::registerClass(rt::ClassBuilder<PropertyListUID>&)
{
}

RefPtr<PropertyListUID> PropertyListUID::create(uint64_t value)
{
    return make<PropertyListUID>(
        Entries {{NSString::create("CF$UID"), NSNumber::createInteger(static_cast<int64_t>(value))}});
}

VM_DEFINE_CLASS(PropertyListSet)

void PropertyListSet::registerClass(rt::ClassBuilder<PropertyListSet>&)
{
}

RefPtr<PropertyListSet> PropertyListSet::create(Objects members)
{
    return make<PropertyListSet>(std::move(members));
}
