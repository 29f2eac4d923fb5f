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

    static constexpr double transitionDuration = 0.4;
    static constexpr CGFloat windowLevel = UIWindowLevelStatusBar - 1;

protected:
    SBNotificationCenterController();

private:
    void slide(bool down, bool animated, Completion);

    RefPtr<SBNotificationCenterViewController> m_viewController;
    RefPtr<UIWindow> m_window;
    bool m_visible {false};
    bool m_transitioning {false};
};
