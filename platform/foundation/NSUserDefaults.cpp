#include "NSUserDefaults.h"

#include <runtime/ProcessWide.h>

VM_DEFINE_CLASS(NSUserDefaults)

void NSUserDefaults::registerClass(rt::ClassBuilder<NSUserDefaults>& b)
{
    b.classMethod<&NSUserDefaults::standardUserDefaults>("standardUserDefaults");
    b.method<&NSUserDefaults::synchronize>("synchronize");
}

RefPtr<NSUserDefaults> NSUserDefaults::standardUserDefaults(Class)
{
    static constinit rt::ProcessWide<RefPtr<NSUserDefaults>> shared;
    return shared.get([] { return make<NSUserDefaults>(); });
}
