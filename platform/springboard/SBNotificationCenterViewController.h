#pragma once

// The Notification Center's screen: a dark backdrop the size of the screen,
// the status bar's 20 points left free at the top, and below them the
// content view with the mode controller (segmented header, then the selected
// mode's page) over a grabber at the bottom. From a mode's table up:
//
//     table -> mode's view -> content view of the modes -> mode controller's
//     view -> content view of the centre (y = 20, under the status bar)
//
// so the fourth ancestor of a mode's table is the centre's content view.
//
// Each appearance offers the platform's own modes afresh (Today and
// Notifications, kept from one appearance to the next): a mode that someone
// else added is offered only while they add it again. The appearance passes
// on to the mode controller after this controller's own will/did calls.
// This controller has no viewWillDisappear: of its own. A finger on the
// grabber pushes the centre back up (SBNotificationCenterController.h).

#include <uikit/UIPanGestureRecognizer.h>
#include <uikit/UIViewController.h>

#include "SBModeViewController.h"
#include "SBNotificationsModeViewController.h"
#include "SBTodayViewController.h"

class SBNotificationCenterViewController : public UIViewController {
    VM_DECLARE_CLASS(SBNotificationCenterViewController, UIViewController)
public:
    RefPtr<NSObject> init();
    RefPtr<SBModeViewController> modeController() const { return m_modeController; }
    RefPtr<UIView> contentView() const { return m_containerView; }

    void loadView();
    void viewWillAppear(bool animated);
    void beginAppearanceTransitionAnimated(bool isAppearing, bool animated);
    void endAppearanceTransition();
    void handleGrabberPan(NSObject* recognizer);

    static constexpr CGFloat statusBarHeight = 20;
    // The grabber under the modes: a phone's, and the larger one of the other devices.
    static CGFloat grabberHeight();

protected:
    SBNotificationCenterViewController() = default;

private:
    RefPtr<SBModeViewController> m_modeController;
    RefPtr<SBTodayViewController> m_todayViewController;
    RefPtr<SBNotificationsModeViewController> m_notificationsViewController;
    RefPtr<UIView> m_containerView;
    RefPtr<UIView> m_grabberView;
    RefPtr<UIPanGestureRecognizer> m_grabberPan;
    bool m_pushing {false};
};
