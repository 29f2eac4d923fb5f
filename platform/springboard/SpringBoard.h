#pragma once

// The home screen's application object, and how to drive its Notification
// Center from outside (the simulator's commands, tests). Everything below runs
// on the main thread and finishes on the main run loop: drive it with
// RunLoop::main().runUntilIdle() or advanceClock().
//
//   present     [[SBNotificationCenterController sharedInstance] presentAnimated:YES completion:nil]
//               (a pull down from the top, 0.4 s on the clock; NO: the next turn)
//   shown?      [... isVisible]; the centre's view controller: [... viewController]
//   modes       the view controller's _modeController ivar (an SBModeViewController):
//               viewControllers, each mode's title; the mode on screen is the header's
//               _segmentedControl selectedSegmentIndex (selectedViewController is what a plug-in
//               may answer for it: with the recent-calls mode selected among three, the mode before)
//   select      a tap on a segment: [modeController _setSelectedSegmentIndex:(int)index]
//               (an int, as the platform declares it), or setSelectedViewController:animated:
//   bulletin    [[SBBulletinFeed sharedInstance] publishText:@"..."] (or publishBulletin:inSection:,
//               withdrawBulletin:); every mode observing the feed is updated
//   dismiss     [... dismissAnimated:YES completion:nil]
//   lock        [[SpringBoard sharedApplication] setLocked:YES]; isLocked (the passcode and
//               the unlock requests: SBLockScreenManager.h)
//   display     setDisplayOn: posts "com.apple.iokit.hid.displayStatus" on the Darwin centre
//   draw        the window holding the centre: [SBNotificationCenterController window]
//
// SpringBoard sees every touch first (sendEvent:): one that comes down on
// the top edge of the screen while the Notification Center is away pulls the
// centre down and goes no further; the others go to their windows.
//
// The application object is SpringBoard in this process, so every openURL:
// sent to the shared application goes through
// _openURLCore:display:animating:sender:activationSettings:withResult:, which
// opens it (records it and asks the host's URL handler); a call URL that
// opens places the call (PlacedCalls.h). While the device is locked only a
// call is placed; any other URL asks for the passcode instead and is not
// opened.

#include <uikit/UIApplication.h>
#include <uikit/UITouch.h>
#include <uikit/UIVelocityTracker.h>

#include <atomic>
#include <functional>

class SpringBoard : public UIApplication {
    VM_DECLARE_CLASS(SpringBoard, UIApplication)
public:
    using OpenURLResult = std::function<void(bool opened)>;

    // The shared application as SpringBoard; nil in a process that is not the home screen.
    static RefPtr<SpringBoard> shared();

    bool isLocked() const { return m_locked; }
    // A change reaches SBUIController as _deviceLockStateChanged:.
    void setLocked(bool locked);
    bool isDisplayOn() const { return m_displayOn; }
    void setDisplayOn(bool);

    void keyboardOrCaseLatchWantsToAttemptUnlock(int source);
    void requestDeviceUnlock();

    void sendEvent(NSObject* event);

    bool openURLThroughCore(NSObject* url);
    void openURLCore(NSObject* url, NSObject* display, bool animating, NSObject* sender,
        NSObject* activationSettings, OpenURLResult);

protected:
    SpringBoard() = default;

private:
    // NO when a finger there pulls nothing; otherwise the pull has begun.
    bool beginPullAt(CGPoint onScreen);
    // The finger that pulls the centre down; main thread only.
    void pull(UITouch*, CGPoint onScreen);

    RefPtr<UITouch> m_pullingTouch;
    UIVelocityTracker m_pullVelocity;
    std::atomic<bool> m_locked {false};
    std::atomic<bool> m_displayOn {true};
};
