/*
 * Builds the centre's view tree and turns a drag on its grabber into a dismissal. init makes the
 * mode controller and the two modes once, loadView stacks their views, and viewWillAppear hands
 * the modes to the mode controller again. Appearance calls go to the superclass first and then on
 * to the mode controller. The pan handler steers the shared SBNotificationCenterController, with
 * m_pushing remembering between callbacks whether the dismissal was accepted.
 */
#include "SBNotificationCenterViewController.h"

#include <runtime/MainThread.h>

#include <system/DeviceDescription.h>
#include <uikit/UIApplication.h>
#include <uikit/UIColor.h>

#include "SBBulletinFeed.h"
#include "SBNotificationCenterController.h"

VM_DEFINE_CLASS(SBNotificationCenterViewController)

void SBNotificationCenterViewController::registerClass(
    rt::ClassBuilder<SBNotificationCenterViewController>& b)
{
    using C = SBNotificationCenterViewController;
    b.method<&C::init>("init");
    b.method<&C::loadView>("loadView");
    b.method<&C::viewWillAppear>("viewWillAppear:");
    b.method<&C::beginAppearanceTransitionAnimated>("beginAppearanceTransition:animated:");
    b.method<&C::endAppearanceTransition>("endAppearanceTransition");
    b.ivar<&C::m_modeController>("_modeController");
    b.ivar<&C::m_containerView>("_containerView");
    b.ivar<&C::m_grabberView>("_grabberView");
    b.method<&C::handleGrabberPan>("_handleGrabberPan:");
}

CGFloat SBNotificationCenterViewController::grabberHeight()
{
    // The comparison is exact, so a device class other than "iPhone" gets the larger height.
    // loadView uses this value for both the modes' height and the grabber's frame, so the two
    // always meet without a gap.
    return device::current().deviceClass == "iPhone" ? 30.5 : 73.5;
}

RefPtr<NSObject> SBNotificationCenterViewController::init()
{
    auto self = msgSendSuper<RefPtr<NSObject>>(
        this, UIViewController::classObject(), "initWithNibName:bundle:"_sel, nullptr, nullptr);
    if (!self)
        return nullptr;
    // The controllers are made here rather than in loadView, so modeController() has an answer
    // before the view is loaded.
    m_modeController = dynamicDowncast<SBModeViewController>(msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(SBModeViewController::classObject(), "alloc"_sel), "init"_sel));
    m_todayViewController = dynamicDowncast<SBTodayViewController>(msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(SBTodayViewController::classObject(), "alloc"_sel), "init"_sel));
    m_notificationsViewController
        = dynamicDowncast<SBNotificationsModeViewController>(msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(SBNotificationsModeViewController::classObject(), "alloc"_sel),
            "initWithObserverFeed:"_sel, NSUInteger(SBBulletinObserverFeedNotifications)));
    return self;
}

void SBNotificationCenterViewController::loadView()
{
    CGRect screen = UIScreenBoundsForStatusBarOrientation();
    auto view = makeView(screen);
    msgSend(view, "setBackgroundColor:"_sel, UIColor::create(0.08, 0.08, 0.1, 0.94).get());
    view->setOpaque(false);
    CGFloat width = screen.size.width;
    CGFloat contentHeight = screen.size.height - statusBarHeight;
    // Frames inside the container count from below the status bar. On a 320 by 568 screen the
    // container is 548 high; with a phone's grabber the modes take 517.5 and the grabber starts at
    // y = 517.5.
    m_containerView = makeView(CGRectMake(0, statusBarHeight, width, contentHeight));
    m_containerView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_containerView->setOpaque(false);
    view->addSubview(m_containerView.get());

    // Asking for the view loads the mode controller's own view if that has not happened yet.
    auto modes = msgSend<RefPtr<UIView>>(m_modeController, "view"_sel);
    msgSend(modes, "setFrame:"_sel, CGRectMake(0, 0, width, contentHeight - grabberHeight()));
    msgSend(modes, "setAutoresizingMask:"_sel,
        NSUInteger(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight));
    m_containerView->addSubview(modes.get());

    m_grabberView = makeView(CGRectMake(0, contentHeight - grabberHeight(), width, grabberHeight()));
    // The flexible top margin keeps the grabber at the bottom edge when the container's height
    // changes, while the modes above it stretch.
    m_grabberView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    m_grabberView->setOpaque(false);
    // The handle is centred near the grabber's lower edge: at width 320 and height 30.5 it lies at
    // x = 142, y = 16.5, which leaves 9 points below it.
    auto handle = makeView(CGRectMake((width - 36) / 2, grabberHeight() - 14, 36, 5));
    handle->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin);
    msgSend(handle, "setBackgroundColor:"_sel, UIColor::create(1, 1, 1, 0.4).get());
    handle->setCornerRadius(2.5);
    m_grabberView->addSubview(handle.get());
    m_grabberPan = dynamicDowncast<UIPanGestureRecognizer>(msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(UIPanGestureRecognizer::classObject(), "alloc"_sel),
        "initWithTarget:action:"_sel, static_cast<NSObject*>(this), "_handleGrabberPan:"_sel));
    msgSend(m_grabberView, "addGestureRecognizer:"_sel, static_cast<NSObject*>(m_grabberPan.get()));
    m_containerView->addSubview(m_grabberView.get());
    // The view is set last. Until then a request for this controller's view would start loadView
    // again, so the steps above work on the local variable.
    msgSend(this, "setView:"_sel, view.get());
}

void SBNotificationCenterViewController::viewWillAppear(bool)
{
    rt::assertIsMainThread();
    // Replaces the mode controller's whole list with the same two kept objects, Today first. This
    // runs inside the superclass's begin call, before the mode controller hears of the appearance,
    // so it starts the transition with its modes in place.
    msgSend(m_modeController, "setViewControllers:"_sel,
        NSArray::create(
            {RefPtr<NSObject>(m_todayViewController), RefPtr<NSObject>(m_notificationsViewController)})
            .get());
}

void SBNotificationCenterViewController::beginAppearanceTransitionAnimated(bool isAppearing, bool animated)
{
    // Read before the superclass runs, because its begin call is what may change the answer.
    bool wasVisible = isVisible();
    msgSendSuper(this, UIViewController::classObject(), "beginAppearanceTransition:animated:"_sel,
        isAppearing, animated);
    // A begin call that leaves the visibility as it was is not passed on, so the mode controller
    // does not start the same appearance twice.
    if (wasVisible != isVisible())
        msgSend(m_modeController, "beginAppearanceTransition:animated:"_sel, isAppearing, animated);
}

void SBNotificationCenterViewController::endAppearanceTransition()
{
    msgSendSuper(this, UIViewController::classObject(), "endAppearanceTransition"_sel);
    msgSend(m_modeController, "endAppearanceTransition"_sel);
}

void SBNotificationCenterViewController::handleGrabberPan(NSObject*)
{
    auto center = SBNotificationCenterController::sharedInstance();
    CGFloat height = view()->bounds().size.height;
    switch (m_grabberPan->state()) {
    case UIGestureRecognizerStateBegan:
        // The centre may refuse the dismissal. m_pushing then stays false, and the rest of this
        // pan is ignored.
        m_pushing = center->beginInteractiveDismissal();
        [[fallthrough]];
    case UIGestureRecognizerStateChanged:
        // An upward drag has a negative translation, so the position passed shrinks from the full
        // height: at 568 points high, a finger 100 points up gives 468. Falling through from Began
        // sends the first position at once.
        if (m_pushing)
            center->updateInteractiveTransition(height + m_grabberPan->translationInView(nullptr).y);
        break;
    case UIGestureRecognizerStateEnded:
    case UIGestureRecognizerStateCancelled:
        // The exchange clears m_pushing before the centre is called, so one pan finishes at most
        // once and a refused pan finishes nothing. Only a pan that ended passes the finger's
        // speed; a cancelled one passes a fixed value of twice the flick velocity.
        if (std::exchange(m_pushing, false))
            center->finishInteractiveTransition(m_grabberPan->state() == UIGestureRecognizerStateEnded
                    ? m_grabberPan->velocityInView(nullptr).y
                    : SBNotificationCenterController::flickVelocity * 2);
        break;
    default:
        break;
    }
}
