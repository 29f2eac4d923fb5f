/*
 * Wraps a bulletin view controller as one mode of the centre. The initializer creates it, becomes
 * its delegate and registers it with the bulletin feed; loadView then places its view inside the
 * mode's own. The four appearance methods relay the mode's transitions to it as begin and end
 * pairs, and dealloc undoes the delegate link.
 */
#include "SBNotificationsModeViewController.h"

#include <runtime/MainThread.h>

#include <foundation/NSString.h>
#include <uikit/UIApplication.h>

#include "SBBulletinFeed.h"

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
    b.method<&C::dealloc>("dealloc");
}

void SBNotificationsModeViewController::dealloc()
{
    // Must come before the superclass's dealloc, after which this object's members can no longer
    // be used.
    msgSend(m_bulletinViewController, "setDelegate:"_sel, static_cast<NSObject*>(nullptr));
    msgSendSuper(this, Super::classObject(), "dealloc"_sel);
}

RefPtr<NSObject> SBNotificationsModeViewController::initWithObserverFeed(NSUInteger feed)
{
    rt::assertIsMainThread();
    // Sent to this object rather than to the superclass, so an override of the plain initializer
    // takes part.
    auto self = msgSend<RefPtr<NSObject>>(this, "initWithNibName:bundle:"_sel, nullptr, nullptr);
    if (!self)
        return nullptr;
    m_feed = feed;
    auto allocated = msgSend<RefPtr<NSObject>>(SBBulletinViewController::classObject(), "alloc"_sel);
    m_bulletinViewController = dynamicDowncast<SBBulletinViewController>(
        msgSend<RefPtr<NSObject>>(allocated, "initWithStyle:"_sel, NSInteger(UITableViewStylePlain)));
    // The delegate is set before the feed learns of the controller, so a bulletin that arrives on
    // registration already finds it in place.
    msgSend(m_bulletinViewController, "setDelegate:"_sel, static_cast<NSObject*>(this));
    msgSend(this, "setTitle:"_sel, NSString::create("Notifications").get());
    // The observer is the bulletin view controller, not this mode, so the feed addresses it
    // directly.
    msgSend(SBBulletinFeed::sharedInstance(), "addObserver:forFeed:"_sel,
        static_cast<NSObject*>(m_bulletinViewController.get()), feed);
    return self;
}

void SBNotificationsModeViewController::loadView()
{
    auto view = makeView(UIScreenBoundsForStatusBarOrientation());
    msgSend(view, "setOpaque:"_sel, false);
    // Loads the bulletin view controller's view if needed; it fills the mode's view and follows
    // its size.
    auto screen = msgSend<RefPtr<UIView>>(m_bulletinViewController, "view"_sel);
    msgSend(screen, "setFrame:"_sel, view->bounds());
    msgSend(screen, "setAutoresizingMask:"_sel,
        NSUInteger(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight));
    msgSend(view, "addSubview:"_sel, screen.get());
    msgSend(this, "setView:"_sel, view.get());
}

void SBNotificationsModeViewController::viewWillAppear(bool animated)
{
    // The bulletin controller's view is added as a plain subview, so its appearance is driven by
    // hand. The begin call here needs the matching end call in viewDidAppear, and the disappearing
    // pair works the same way with false.
    msgSend(m_bulletinViewController, "beginAppearanceTransition:animated:"_sel, true, animated);
}

void SBNotificationsModeViewController::viewDidAppear(bool)
{
    msgSend(m_bulletinViewController, "endAppearanceTransition"_sel);
}

void SBNotificationsModeViewController::viewWillDisappear(bool animated)
{
    msgSend(m_bulletinViewController, "beginAppearanceTransition:animated:"_sel, false, animated);
}

void SBNotificationsModeViewController::viewDidDisappear(bool)
{
    msgSend(m_bulletinViewController, "endAppearanceTransition"_sel);
}
