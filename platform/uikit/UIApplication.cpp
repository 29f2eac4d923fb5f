/*
 * Provides the process's one application object, which tracks windows, passes touch events to
 * them, reports the orientation and opens URLs. Windows announce changes of visibility, and the
 * weak references kept from that give the list of shown windows in level order. Events go to the
 * windows their touches name, not through that list. Events and visibility changes must come on
 * the main thread, while the URL handler and the record of opened URLs are guarded by a lock.
 */
#include "UIApplication.h"

#include <runtime/ProcessWide.h>

#include <foundation/NSArray.h>
#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <runtime/MainThread.h>
#include <system/DeviceDescription.h>

#include <algorithm>
#include <utility>

#include "UIEvent.h"
#include "UIScreen.h"
#include "UITouch.h"
#include "UIWindow.h"

VM_DEFINE_CLASS(UIApplication)

void UIApplication::registerClass(rt::ClassBuilder<UIApplication>& b)
{
    b.classMethod<&UIApplication::sharedApplication>("sharedApplication");
    b.method<&UIApplication::statusBarOrientation>("statusBarOrientation");
    b.method<&UIApplication::setStatusBarOrientation>("setStatusBarOrientation:");
    b.method<&UIApplication::openURL>("openURL:");
    b.method<&UIApplication::canOpenURL>("canOpenURL:");
    b.method<&UIApplication::windows>("windows");
    b.method<&UIApplication::sendEvent>("sendEvent:");
}

namespace {

bool inheritsFrom(Class cls, Class ancestor)
{
    // A class counts as its own ancestor. A null class skips the loop and gives false, which
    // covers a principal class that is not loaded.
    for (; cls; cls = class_getSuperclass(cls)) {
        if (cls == ancestor)
            return true;
    }
    return false;
}

} // namespace

RefPtr<UIApplication> UIApplication::sharedApplication(Class)
{
    return &processWide();
}

UIApplication& UIApplication::processWide()
{
    // Made from the process's principal class: SpringBoard in the home screen,
    // the only process that loads that class's library; UIApplication elsewhere.
    static constinit rt::ProcessWide<RefPtr<UIApplication>> shared;
    return *shared.get([] {
        Class principal = objc_getClass("SpringBoard");
        RefPtr<UIApplication> made;
        // Checked before anything is created, so an unrelated class that happens to have this name
        // is not instantiated.
        if (inheritsFrom(principal, classObject()))
            made = dynamicDowncast<UIApplication>(class_createInstance(principal, 0));
        // The plain class is used both when the check fails and when creation gives nothing, so
        // the result does not depend on the principal class.
        return made ? made : make<UIApplication>();
    });
}

NSInteger UIApplication::statusBarOrientation() const
{
    // Zero means that no orientation was set, and the device's description decides. Loading the
    // value once makes the test and the result agree even if another thread sets it meanwhile.
    if (NSInteger set = m_orientation.load())
        return set;
    const std::string& orientation = device::current().orientation;
    if (orientation == "portraitUpsideDown")
        return UIInterfaceOrientationPortraitUpsideDown;
    if (orientation == "landscapeLeft")
        return UIInterfaceOrientationLandscapeLeft;
    if (orientation == "landscapeRight")
        return UIInterfaceOrientationLandscapeRight;
    // Any other text in the description, including an empty one, counts as upright.
    return UIInterfaceOrientationPortrait;
}

void UIApplication::setStatusBarOrientation(NSInteger orientation)
{
    m_orientation = orientation;
}

bool UIApplication::canOpenURL(NSObject* object)
{
    auto* url = dynamicDowncast<NSURL>(object);
    // Having a scheme is the whole test; the URL handler is not asked.
    return url && url->scheme();
}

bool UIApplication::openURL(NSObject* object)
{
    RefPtr<NSURL> url = dynamicDowncast<NSURL>(object);
    if (!url)
        return false;
    URLHandler handler;
    {
        std::lock_guard guard(m_lock);
        // Recorded before the handler runs, so openedURLs also holds URLs that the handler then
        // refuses.
        m_openedURLs.push_back(url);
        // The copy lets the handler finish its call even if setURLHandler replaces it meanwhile.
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
    // The copy is made while the lock is held, so callers can read it without the lock.
    return m_openedURLs;
}

void UIApplication::clearOpenedURLs()
{
    std::lock_guard guard(m_lock);
    m_openedURLs.clear();
}

std::vector<RefPtr<UIWindow>> UIApplication::shownWindows() const
{
    std::vector<RefPtr<UIWindow>> shown;
    for (auto& weak : m_windows) {
        // Windows that are already gone give null here and are left out; the entry itself stays
        // until the next visibility change.
        if (auto window = weak.get())
            shown.push_back(window);
    }
    // In place: there are a few, and the order is mostly kept already.
    for (size_t i = 1; i < shown.size(); ++i) {
        // An insertion sort by level. The strict comparison never swaps equal levels, so among
        // those the window shown last stays last. Levels 0, 2, 1 need one swap to become 0, 1, 2.
        for (size_t j = i; j > 0 && shown[j]->windowLevel() < shown[j - 1]->windowLevel(); --j)
            std::swap(shown[j], shown[j - 1]);
    }
    return shown;
}

RefPtr<NSArray> UIApplication::windows() const
{
    auto shown = shownWindows();
    return NSArray::create(NSArray::Objects(shown.begin(), shown.end()));
}

void UIApplication::windowDidChangeVisibility(UIWindow* window)
{
    rt::assertIsMainThread();
    // Removes this window's entry along with those of windows that are gone. A window is therefore
    // listed at most once, and showing it again moves it behind the others of its level.
    std::erase_if(m_windows, [&](const WeakPtr<UIWindow>& weak) {
        auto each = weak.get();
        return !each || each.get() == window;
    });
    // Reads the window's present state, so the call has to come after the hidden flag has changed.
    if (!window->isHidden())
        m_windows.push_back(window);
}

void UIApplication::sendEvent(NSObject* object)
{
    rt::assertIsMainThread();
    // The sender holds the event.
    auto* event = dynamicDowncast<UIEvent>(object);
    if (!event)
        return;
    auto& touches = event->touches();
    // One touch has one window, so the event goes out without building a list.
    if (touches.size() == 1) {
        msgSend(touches.front()->window().get(), "sendEvent:"_sel, static_cast<NSObject*>(event));
        return;
    }
    // Each window gets the whole event once, in the order of its first touch: touches in windows
    // A, B and A send it to A, then B. Collecting strong references first keeps the windows alive
    // while earlier ones handle the event.
    std::vector<RefPtr<UIWindow>> windows;
    for (auto& touch : touches) {
        auto window = touch->window();
        if (window && std::find(windows.begin(), windows.end(), window) == windows.end())
            windows.push_back(window);
    }
    for (auto& window : windows)
        msgSend(window, "sendEvent:"_sel, static_cast<NSObject*>(event));
}

CGRect UIScreenBoundsForStatusBarOrientation()
{
    auto orientation = msgSend<NSInteger>(UIApplication::sharedApplication(), "statusBarOrientation"_sel);
    CGRect bounds = msgSend<CGRect>(UIScreen::mainScreen(), "bounds"_sel);
    bool portrait = orientation == UIInterfaceOrientationPortrait
        || orientation == UIInterfaceOrientationPortraitUpsideDown;
    // Both landscape orientations swap the sides, so a 320 by 480 screen gives 480 by 320. The
    // origin is left as it is.
    if (!portrait)
        std::swap(bounds.size.width, bounds.size.height);
    return bounds;
}

double UIScreenWidthForStatusBarOrientation()
{
    return UIScreenBoundsForStatusBarOrientation().size.width;
}
