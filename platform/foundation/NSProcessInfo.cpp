/*
 * Offers the runtime's process name through one shared object, which stores nothing and asks the
 * runtime again at every call.
 */
#include "NSProcessInfo.h"

#include <runtime/Log.h>
#include <runtime/ProcessWide.h>

#include "NSString.h"

VM_DEFINE_CLASS(NSProcessInfo)

void NSProcessInfo::registerClass(rt::ClassBuilder<NSProcessInfo>& b)
{
    b.classMethod<&NSProcessInfo::processInfo>("processInfo");
    b.method<&NSProcessInfo::processName>("processName");
}

RefPtr<NSProcessInfo> NSProcessInfo::processInfo(Class)
{
    // constinit rules out a dynamic initialiser, so initialisation order cannot matter.
    static constinit rt::ProcessWide<RefPtr<NSProcessInfo>> shared;
    return shared.get([] { return make<NSProcessInfo>(); });
}

RefPtr<NSString> NSProcessInfo::processName() const
{
    return NSString::create(rt::processName());
}
