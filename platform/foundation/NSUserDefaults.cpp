/*
 * Exposes two selectors to the runtime and keeps one shared object, created on first request and
 * held by a leaked reference.
 */
#include "NSUserDefaults.h"

VM_DEFINE_CLASS(NSUserDefaults)

void NSUserDefaults::registerClass(rt::ClassBuilder<NSUserDefaults>& b)
{
    b.classMethod<&NSUserDefaults::standardUserDefaults>("standardUserDefaults");
    b.method<&NSUserDefaults::synchronize>("synchronize");
}

RefPtr<NSUserDefaults> NSUserDefaults::standardUserDefaults(Class)
{
    static NSUserDefaults* shared = make<NSUserDefaults>().leakRef();
    return shared;
}
