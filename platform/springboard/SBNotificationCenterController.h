#pragma once

// The Notification Center as the home screen shows it: pulled down from the
// top over whatever is on screen, and pushed back up. The centre's view lies
// in a window of the screen's size, over the lock screen and under the
// status bar, which shows while the centre does.
//
// Presenting: the view is loaded (the first time), placed above the screen,
// the view controller gets viewWillAppear: (and its modes after it), the view
// slides down on the main run loop's clock; at the end viewDidAppear:, then
// _cleanupAfterTransition:YES, then the completion. Dismissing mirrors it:
// viewWillDisappear:, the slide up, viewDidDisappear:, the view leaves the
// window in _cleanupAfterTransition:NO, then the completion. isVisible is YES
// from the start of a presentation to the end of the dismissal. A request
// while a transition runs, or one that changes nothing, is ignored and its
// completion is not called.
//
// A finger does the same by hand. One that comes down on the top edge of
// the screen (the status bar's height) while the centre is away pulls it
// down: the centre appears at once (viewWillAppear:) and its bottom follows
// the finger. One on the grabber at the centre's bottom pushes it back up
// (viewWillDisappear: once it moves). When the finger lifts, a flick (faster
// than flickVelocity) goes on the way it was flicked; a slower finger leaves
// the centre shown when more than half of it is, and gone otherwise. The
// rest of the way slides on the clock at the presentation's speed; a pull
// that goes back up, or a push that comes back down, ends with the
// appearance calls that undo the ones it began with.

#include <runtime/WeakPtr.h>
#include <uikit/UIWindow.h>

#include <functional>

#include "SBNotificationCenterViewController.h"

class SBNotificationCenterController : public NSObject {
    VM_DECLARE_CLASS(SBNotificationCenterController, NSObject)
public:
    using Completion = std::function<void()>;

    static RefPtr<SBNotificationCenterController> sharedInstance(Class = nullptr);

    RefPtr<SBNotificationCenterViewController> viewController() const { return m_viewController; }
    RefPtr<UIWindow> window() const { return m_window; }
    bool isVisible() const { return m_visible; }
    bool isTransitioning() const { return m_transitioning; }

    void presentAnimatedCompletion(bool animated, Completion);
    void dismissAnimatedCompletion(bool animated, Completion);
    void cleanupAfterTransition(bool presented);

    // By hand: NO when the centre cannot start that way now.
    bool beginInteractivePresentation();
    bool beginInteractiveDismissal();
    // How much of the centre shows, from 0 to the screen's height.
    void updateInteractiveTransition(CGFloat revealed);
    // The finger's speed down the screen when it lifted.
    void finishInteractiveTransition(CGFloat velocity);
    bool isInteractive() const { return m_interactive != Interactive::None; }
    // Whether a finger that comes down at the point of the screen pulls the centre.
    bool pullsAt(CGPoint onScreen) const;

    static constexpr double transitionDuration = 0.4;
    static constexpr CGFloat windowLevel = UIWindowLevelStatusBar - 1;
    static constexpr CGFloat topEdgeHeight = 20;
    static constexpr CGFloat flickVelocity = 500;

protected:
    SBNotificationCenterController();

private:
    enum class Interactive { None, Presenting, Dismissing };

    bool beginPresentation(bool animated);
    // The rest of the way, at the presentation's speed.
    void slide(bool down, bool animated, Completion);

    RefPtr<SBNotificationCenterViewController> m_viewController;
    RefPtr<UIWindow> m_window;
    bool m_visible {false};
    bool m_transitioning {false};
    Interactive m_interactive {Interactive::None};
};
