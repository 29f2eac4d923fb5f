/*
 * Moves a full-screen view in its own window between y = -height (away) and y = 0 (shown), on a
 * timer or under a finger. Each way in first claims the transition through m_transitioning and
 * sends the view controller its begin call; slide() then covers the distance that is left, and its
 * completion sends the end call and _cleanupAfterTransition:, which releases the claim. The
 * finger's path is a successful begin, updates while it moves, then finishInteractiveTransition(),
 * which picks the direction and joins the same slide.
 */
#include "SBNotificationCenterController.h"

#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>

#include <uikit/UIApplication.h>
#include <uikit/UIViewAnimation.h>

#include <algorithm>

VM_DEFINE_CLASS(SBNotificationCenterController)

void SBNotificationCenterController::registerClass(rt::ClassBuilder<SBNotificationCenterController>& b)
{
    using C = SBNotificationCenterController;
    b.classMethod<&C::sharedInstance>("sharedInstance");
    b.method<&C::viewController>("viewController");
    b.method<&C::window>("window");
    b.method<&C::isVisible>("isVisible");
    b.method<&C::isTransitioning>("isPresentingOrDismissing");
    b.method<&C::presentAnimatedCompletion>("presentAnimated:completion:");
    b.method<&C::dismissAnimatedCompletion>("dismissAnimated:completion:");
    b.method<&C::cleanupAfterTransition>("_cleanupAfterTransition:");
    b.ivar<&C::m_viewController>("_viewController");
}

RefPtr<SBNotificationCenterController> SBNotificationCenterController::sharedInstance(Class)
{
    rt::assertIsMainThread();
    static constinit rt::ProcessWide<RefPtr<SBNotificationCenterController>> shared;
    return shared.get([] { return make<SBNotificationCenterController>(); });
}

SBNotificationCenterController::SBNotificationCenterController()
{
    m_viewController = dynamicDowncast<SBNotificationCenterViewController>(msgSend<RefPtr<NSObject>>(
        msgSend<RefPtr<NSObject>>(SBNotificationCenterViewController::classObject(), "alloc"_sel),
        "init"_sel));
    m_window = makeView<UIWindow>(UIScreenBoundsForStatusBarOrientation());
    m_window->setWindowLevel(windowLevel);
    m_window->setOpaque(false);
}

void SBNotificationCenterController::slide(bool down, bool animated, Completion done)
{
    auto view = m_viewController->view();
    CGRect frame = view->frame();
    // The distance still to go, so a half-done pull takes less time at the same speed. With a
    // height of 568 and y at -142, going down leaves 142 and takes 0.1 s; going up leaves 426 and
    // takes 0.3 s.
    CGFloat left = down ? -frame.origin.y : frame.size.height + frame.origin.y;
    // A view without height would divide by zero; it gets no duration instead.
    double duration = frame.size.height > 0 ? transitionDuration * left / frame.size.height : 0;
    frame.origin.y = down ? 0 : -frame.size.height;
    RefPtr<UIView> moved = view;
    // The unanimated case takes the same path with a duration of 0, so the end call and cleanup
    // live in one place. The completion's flag is ignored: done runs whatever it says.
    UIViewAnimate(
        animated ? duration : 0, [moved, frame] { msgSend(moved, "setFrame:"_sel, frame); },
        [done = std::move(done)](bool) { done(); });
}

void SBNotificationCenterController::presentAnimatedCompletion(bool animated, Completion completion)
{
    rt::assertIsMainThread();
    if (!beginPresentation(animated))
        return;
    // The block's reference keeps the controller alive until the slide has ended.
    RefPtr<SBNotificationCenterController> protect = this;
    slide(true, animated, [protect, completion] {
        msgSend(protect->m_viewController, "endAppearanceTransition"_sel);
        // Runs before the completion, so the completion finds no transition running and may start
        // a dismissal itself.
        msgSend(protect, "_cleanupAfterTransition:"_sel, true);
        if (completion)
            completion();
    });
}

void SBNotificationCenterController::dismissAnimatedCompletion(bool animated, Completion completion)
{
    rt::assertIsMainThread();
    if (!m_visible || m_transitioning)
        return;
    // m_visible stays set until the cleanup, so a new presentation is refused all through the
    // slide up.
    m_transitioning = true;
    msgSend(m_viewController, "beginAppearanceTransition:animated:"_sel, false, animated);
    RefPtr<SBNotificationCenterController> protect = this;
    slide(false, animated, [protect, completion] {
        msgSend(protect->m_viewController, "endAppearanceTransition"_sel);
        msgSend(protect, "_cleanupAfterTransition:"_sel, false);
        if (completion)
            completion();
    });
}

bool SBNotificationCenterController::beginInteractivePresentation()
{
    if (!beginPresentation(true))
        return false;
    // Set only once the presentation has really begun, since updates and the finish act on this
    // value alone.
    m_interactive = Interactive::Presenting;
    return true;
}

bool SBNotificationCenterController::beginPresentation(bool animated)
{
    rt::assertIsMainThread();
    if (m_visible || m_transitioning || !m_viewController)
        return false;
    // Both flags are set before any message goes out, so a second request made while the view
    // loads or is told it will appear is refused.
    m_visible = true;
    m_transitioning = true;
    auto view = msgSend<RefPtr<UIView>>(m_viewController, "view"_sel);
    CGRect screen = UIScreenBoundsForStatusBarOrientation();
    // A full height above the screen, so an untouched presentation slides for the whole
    // transitionDuration.
    msgSend(view, "setFrame:"_sel, CGRectMake(0, -screen.size.height, screen.size.width, screen.size.height));
    // The screen's bounds are taken afresh each time, because the orientation may have changed
    // since the window was made.
    msgSend(m_window, "setFrame:"_sel, screen);
    msgSend(m_window, "addSubview:"_sel, view.get());
    msgSend(m_window, "setHidden:"_sel, false);
    msgSend(m_viewController, "beginAppearanceTransition:animated:"_sel, true, animated);
    return true;
}

bool SBNotificationCenterController::beginInteractiveDismissal()
{
    rt::assertIsMainThread();
    if (!m_visible || m_transitioning)
        return false;
    m_transitioning = true;
    m_interactive = Interactive::Dismissing;
    msgSend(m_viewController, "beginAppearanceTransition:animated:"_sel, false, true);
    return true;
}

void SBNotificationCenterController::updateInteractiveTransition(CGFloat revealed)
{
    if (m_interactive == Interactive::None)
        return;
    auto view = m_viewController->view();
    CGRect frame = view->frame();
    // Turns the revealed height into an origin: 200 of 568 puts the view at y = -368. The clamp
    // stops the view at fully shown when the finger goes further.
    frame.origin.y = std::clamp<CGFloat>(revealed, 0, frame.size.height) - frame.size.height;
    msgSend(view, "setFrame:"_sel, frame);
}

void SBNotificationCenterController::finishInteractiveTransition(CGFloat velocity)
{
    rt::assertIsMainThread();
    if (m_interactive == Interactive::None)
        return;
    CGRect frame = m_viewController->view()->frame();
    // Beyond 500 either way the flick decides; at exactly 500 or slower the position does. With a
    // height of 568, showing exactly 284 is not more than half, so the centre goes away.
    bool shown = velocity > flickVelocity
        || (velocity >= -flickVelocity && frame.origin.y + frame.size.height > frame.size.height / 2);
    bool presenting = m_interactive == Interactive::Presenting;
    // Cleared before the slide so that late finger updates cannot move the view under the
    // animation. m_transitioning stays set and still blocks new requests.
    m_interactive = Interactive::None;
    // The way back undoes the appearance calls the finger began with.
    if (shown != presenting)
        msgSend(m_viewController, "beginAppearanceTransition:animated:"_sel, shown, true);
    RefPtr<SBNotificationCenterController> protect = this;
    slide(shown, true, [protect, shown] {
        msgSend(protect->m_viewController, "endAppearanceTransition"_sel);
        msgSend(protect, "_cleanupAfterTransition:"_sel, shown);
    });
}

bool SBNotificationCenterController::pullsAt(CGPoint onScreen) const
{
    // The top edge runs from 0 up to but not including 20.
    return !m_visible && !m_transitioning && m_viewController && onScreen.y >= 0
        && onScreen.y < topEdgeHeight;
}

void SBNotificationCenterController::cleanupAfterTransition(bool presented)
{
    rt::assertIsMainThread();
    // Cleared for both outcomes. After a presentation the view and window stay as they are; after
    // a dismissal the view leaves and the window is hidden, to be filled again by
    // beginPresentation().
    m_transitioning = false;
    if (presented)
        return;
    m_visible = false;
    if (m_viewController->isViewLoaded())
        msgSend(m_viewController->view(), "removeFromSuperview"_sel);
    msgSend(m_window, "setHidden:"_sel, true);
}
