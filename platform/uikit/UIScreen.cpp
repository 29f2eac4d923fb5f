#include "UIScreen.h"

#include <runtime/ProcessWide.h>

#include <system/DeviceDescription.h>

VM_DEFINE_CLASS(UIScreen)

void UIScreen::registerClass(rt::ClassBuilder<UIScreen>& b)
{
    b.classMethod<&UIScreen::mainScreen>("mainScreen");
    b.method<&UIScreen::scale>("scale");
    b.method<&UIScreen::bounds>("bounds");
}

RefPtr<UIScreen> UIScreen::mainScreen(Class)
{
    static constinit rt::ProcessWide<RefPtr<UIScreen>> shared;
    return shared.get([] { return make<UIScreen>(); });
}

CGFloat UIScreen::scale() const
{
    double scale = device::current().screenScale;
    // A scale of zero or less counts as 1.
    return scale > 0 ? scale : 1;
}

CGRect UIScreen::bounds() const
{
    auto device = device::current();
    return CGRectMake(0, 0, device.screenWidth, device.screenHeight);
}
