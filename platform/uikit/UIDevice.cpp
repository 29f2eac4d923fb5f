#include "UIDevice.h"

#include <runtime/ProcessWide.h>

#include <foundation/NSString.h>
#include <system/DeviceDescription.h>

VM_DEFINE_CLASS(UIDevice)

void UIDevice::registerClass(rt::ClassBuilder<UIDevice>& b)
{
    b.classMethod<&UIDevice::currentDevice>("currentDevice");
    b.method<&UIDevice::systemVersion>("systemVersion");
    b.method<&UIDevice::model>("model");
    b.method<&UIDevice::userInterfaceIdiom>("userInterfaceIdiom");
}

RefPtr<UIDevice> UIDevice::currentDevice(Class)
{
    static constinit rt::ProcessWide<RefPtr<UIDevice>> shared;
    return shared.get([] { return make<UIDevice>(); });
}

RefPtr<NSString> UIDevice::systemVersion() const
{
    return NSString::create(device::current().systemVersion);
}

RefPtr<NSString> UIDevice::model() const
{
    const std::string& deviceClass = device::current().deviceClass;
    // Only "iPod" differs from the name apps expect; other classes pass through unchanged.
    return NSString::create(deviceClass == "iPod" ? "iPod touch" : deviceClass);
}

NSInteger UIDevice::userInterfaceIdiom() const
{
    // Every class other than "iPad" counts as a phone, the iPod included.
    return device::current().deviceClass == "iPad" ? UIUserInterfaceIdiomPad : UIUserInterfaceIdiomPhone;
}
