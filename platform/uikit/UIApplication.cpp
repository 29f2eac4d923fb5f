#include "UIApplication.h"

#include <system/DeviceDescription.h>

#include "UIScreen.h"

VM_DEFINE_CLASS(UIApplication)

void UIApplication::registerClass(rt::ClassBuilder<UIApplication>& b)
{
    b.classMethod<&UIApplication::sharedApplication>("sharedApplication");
    b.method<&UIApplication::statusBarOrientation>("statusBarOrientation");
    b.method<&UIApplication::setStatusBarOrientation>("setStatusBarOrientation:");
}

RefPtr<UIApplication> UIApplication::sharedApplication(Class)
{
    static UIApplication* shared = make<UIApplication>().leakRef();
    return shared;
}

NSInteger UIApplication::statusBarOrientation() const
{
    if (NSInteger set = m_orientation.load())
        return set;
    const std::string& orientation = device::current().orientation;
    if (orientation == "portraitUpsideDown")
        return UIInterfaceOrientationPortraitUpsideDown;
    if (orientation == "landscapeLeft")
        return UIInterfaceOrientationLandscapeLeft;
    if (orientation == "landscapeRight")
        return UIInterfaceOrientationLandscapeRight;
    return UIInterfaceOrientationPortrait;
}

void UIApplication::setStatusBarOrientation(NSInteger orientation)
{
    m_orientation = orientation;
}

double UIScreenWidthForStatusBarOrientation()
{
    auto orientation = msgSend<NSInteger>(UIApplication::sharedApplication(), "statusBarOrientation");
    CGRect bounds = msgSend<CGRect>(UIScreen::mainScreen(), "bounds");
    bool portrait = orientation == UIInterfaceOrientationPortrait
        || orientation == UIInterfaceOrientationPortraitUpsideDown;
    return portrait ? bounds.size.width : bounds.size.height;
}
