#pragma once

// A mode of the Notification Center (the segment the user picks): it owns the
// bulletin view controller whose table is the mode's screen, is that
// controller's delegate, and passes its appearance on to it. The observer
// feed says which bulletins the mode observes.

#include "SBBulletinViewController.h"

class SBNotificationsModeViewController : public UIViewController {
    VM_DECLARE_CLASS(SBNotificationsModeViewController, UIViewController)
public:
    RefPtr<NSObject> initWithObserverFeed(NSUInteger feed);
    NSUInteger observerFeed() const { return m_feed; }
    RefPtr<SBBulletinViewController> bulletinViewController() const { return m_bulletinViewController; }

    void loadView();
    void viewWillAppear(bool animated);
    void viewDidAppear(bool animated);
    void viewWillDisappear(bool animated);
    void viewDidDisappear(bool animated);
    // Its screen may outlive it: the screen's delegate is cleared.
    void dealloc();

protected:
    SBNotificationsModeViewController() = default;

private:
    NSUInteger m_feed {0};
    RefPtr<SBBulletinViewController> m_bulletinViewController;
};
