#include "NSNull.h"

#include "NSString.h"

VM_DEFINE_CLASS(NSNull)

void NSNull::registerClass(rt::ClassBuilder<NSNull>& b)
{
    b.classMethod<&NSNull::null>("null");
    b.method<&NSNull::description>("description");
}

RefPtr<NSNull> NSNull::null(Class)
{
    // Never released, so it outlives every static that may hold it.
    static NSNull* shared = make<NSNull>().leakRef();
    return shared;
}

RefPtr<NSString> NSNull::description() const
{
    return NSString::create("<null>");
}
