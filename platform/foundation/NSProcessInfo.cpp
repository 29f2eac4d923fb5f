/*
 * Exposes the runtime's process name through one shared object, made on the first call and
 * deliberately leaked; the name is fetched again on each request.
 */
#include "NSProcessInfo.h"

#include <runtime/Log.h>

#include "NSString.h"

VM_DEFINE_CLASS(NSProcessInfo)

void NSProcessInfo::registerClass(rt::ClassBuilder<NSProcessInfo>& b)
{
    b.classMethod<&NSProcessInfo::processInfo>("processInfo");
    b.method<&NSProcessInfo::processName>("processName");
}

RefPtr<NSProcessInfo> NSProcessInfo::processInfo(Class)
{
    static NSProcessInfo* shared = make<NSProcessInfo>().leakRef();
    return shared;
}

RefPtr<NSString> NSProcessInfo::processName() const
{
    return NSString::create(rt::processName());
}
