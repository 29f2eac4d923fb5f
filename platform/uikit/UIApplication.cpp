/*
 * Keeps the process's single application object, which answers the interface orientation and
 * passes opened URLs to a handler while recording them. The orientation is an atomic read without
 * the lock; the handler and the recorded URLs share one mutex. The screen functions at the end ask
 * for the orientation and the main screen's bounds by message and combine them.
 */
#include "UIApplication.h"

#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <system/DeviceDescription.h>

#include <utility>

#include "UIScreen.h"

VM_DEFINE_CLASS(UIApplication)

void UIApplication::registerClass(rt::ClassBuilder<UIApplication>& b)
{
    b.classMethod<&UIApplication::sharedApplication>("sharedApplication");
    b.method<&UIApplication::statusBarOrientation>("statusBarOrientation");
    b.method<&UIApplication::setStatusBarOrientation>("setStatusBarOrientation:");
    b.method<&UIApplication::openURL>("openURL:");
    b.method<&UIApplication::canOpenURL>("canOpenURL:");
}

namespace {

// A class counts as its own ancestor, and a null class inherits from nothing, so the result of a
// failed class lookup can be passed straight in.
bool inheritsFrom(Class cls, Class ancestor)
{
    for (; cls; cls = class_getSuperclass(cls)) {
        if (cls == ancestor)
            return true;
    }
    return false;
}

} // namespace

RefPtr<UIApplication> UIApplication::sharedApplication(Class)
{
    // Made from the process's principal class: SpringBoard in the home screen,
    // the only process that loads that class's library; UIApplication elsewhere.
    static UIApplication* shared = [] {
        Class principal = objc_getClass("SpringBoard");
        RefPtr<UIApplication> made;
        if (inheritsFrom(principal, classObject()))
            made = dynamicDowncast<UIApplication>(class_createInstance(principal, 0));
        // The reference is given up for good, so the object lasts as long as the process. The
        // static's initialiser runs once, even when threads race to the first call.
        return (made ? made : make<UIApplication>()).leakRef();
    }();
    return shared;
}

NSInteger UIApplication::statusBarOrientation() const
{
    // Loaded once, so the value tested is the value returned. Zero is the unknown orientation and
    // falls through to the device description.
    if (NSInteger set = m_orientation.load())
        return set;
    const std::string& orientation = device::current().orientation;
    if (orientation == "portraitUpsideDown")
        return UIInterfaceOrientationPortraitUpsideDown;
    if (orientation == "landscapeLeft")
        return UIInterfaceOrientationLandscapeLeft;
    if (orientation == "landscapeRight")
        return UIInterfaceOrientationLandscapeRight;
    // Any other name in the description, an empty one included, counts as portrait.
    return UIInterfaceOrientationPortrait;
}

void UIApplication::setStatusBarOrientation(NSInteger orientation)
{
    m_orientation = orientation;
}

bool UIApplication::canOpenURL(NSObject* object)
{
    auto* url = dynamic_cast<NSURL*>(object);
    return url && url->scheme();
}

bool UIApplication::openURL(NSObject* object)
{
    // A reference of its own keeps the URL alive if the handler clears the recorded list.
    RefPtr<NSURL> url = dynamic_cast<NSURL*>(object);
    if (!url)
        return false;
    URLHandler handler;
    {
        std::lock_guard guard(m_lock);
        // Recorded before anything decides, so URLs that are then refused are in the list too.
        m_openedURLs.push_back(url);
        // Copied, so that setURLHandler() can replace the handler while this one is running.
        handler = m_urlHandler;
    }
    // Outside the lock: the handler may open another URL.
    return handler ? handler(url.get()) : canOpenURL(url.get());
}

void UIApplication::setURLHandler(URLHandler handler)
{
    std::lock_guard guard(m_lock);
    m_urlHandler = std::move(handler);
}

std::vector<RefPtr<NSURL>> UIApplication::openedURLs() const
{
    std::lock_guard guard(m_lock);
    return m_openedURLs;
}

void UIApplication::clearOpenedURLs()
{
    std::lock_guard guard(m_lock);
    m_openedURLs.clear();
}

CGRect UIScreenBoundsForStatusBarOrientation()
{
    auto orientation = msgSend<NSInteger>(UIApplication::sharedApplication(), "statusBarOrientation"_sel);
    CGRect bounds = msgSend<CGRect>(UIScreen::mainScreen(), "bounds"_sel);
    bool portrait = orientation == UIInterfaceOrientationPortrait
        || orientation == UIInterfaceOrientationPortraitUpsideDown;
    // Whatever is not one of the two portrait values is swapped: 320 by 480 becomes 480 by 320.
    if (!portrait)
        std::swap(bounds.size.width, bounds.size.height);
    return bounds;
}

double UIScreenWidthForStatusBarOrientation()
{
    return UIScreenBoundsForStatusBarOrientation().size.width;
}
