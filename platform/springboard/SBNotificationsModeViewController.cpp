#include "SBNotificationsModeViewController.h"

#include <runtime/MainThread.h>

#include <foundation/NSString.h>
#include <uikit/UIScreen.h>

VM_DEFINE_CLASS(SBNotificationsModeViewController)

void SBNotificationsModeViewController::registerClass(rt::ClassBuilder<SBNotificationsModeViewController>& b)
{
    using C = SBNotificationsModeViewController;
    b.method<&C::initWithObserverFeed>("initWithObserverFeed:");
    b.method<&C::observerFeed>("observerFeed");
    b.method<&C::bulletinViewController>("bulletinViewController");
    b.method<&C::loadView>("loadView");
    b.method<&C::viewWillAppear>("viewWillAppear:");
    b.method<&C::viewDidAppear>("viewDidAppear:");
    b.method<&C::viewWillDisappear>("viewWillDisappear:");
    b.method<&C::viewDidDisappear>("viewDidDisappear:");
}

RefPtr<NSObject> SBNotificationsModeViewController::initWithObserverFeed(NSUInteger feed)
{
    rt::assertIsMainThread();
    auto self = msgSend<RefPtr<NSObject>>(this, "initWithNibName:bundle:", nullptr, nullptr);
    if (!self)
        return nullptr;
    m_feed = feed;
    auto allocated = msgSend<RefPtr<NSObject>>(SBBulletinViewController::classObject(), "alloc");
    m_bulletinViewController = dynamicDowncast<SBBulletinViewController>(
        msgSend<RefPtr<NSObject>>(allocated, "initWithStyle:", NSInteger(UITableViewStylePlain)));
    msgSend(m_bulletinViewController, "setDelegate:", static_cast<NSObject*>(this));
    msgSend(this, "setTitle:", NSString::create("Notifications").get());
    return self;
}

void SBNotificationsModeViewController::loadView()
{
    auto view = makeView(msgSend<CGRect>(UIScreen::mainScreen(), "bounds"));
    msgSend(view, "setOpaque:", false);
    auto screen = msgSend<RefPtr<UIView>>(m_bulletinViewController, "view");
    msgSend(screen, "setFrame:", view->bounds());
    msgSend(screen, "setAutoresizingMask:",
        NSUInteger(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight));
    msgSend(view, "addSubview:", screen.get());
    msgSend(this, "setView:", view.get());
}

void SBNotificationsModeViewController::viewWillAppear(bool animated)
{
    msgSend(m_bulletinViewController, "beginAppearanceTransition:animated:", true, animated);
}

void SBNotificationsModeViewController::viewDidAppear(bool)
{
    msgSend(m_bulletinViewController, "endAppearanceTransition");
}

void SBNotificationsModeViewController::viewWillDisappear(bool animated)
{
    msgSend(m_bulletinViewController, "beginAppearanceTransition:animated:", false, animated);
}

void SBNotificationsModeViewController::viewDidDisappear(bool)
{
    msgSend(m_bulletinViewController, "endAppearanceTransition");
}
