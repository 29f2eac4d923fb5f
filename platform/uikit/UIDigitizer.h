#pragma once

// The screen's touch digitizer: where a finger comes down, moves and lifts,
// in points of the screen as it is held. It reports one finger at a time, as
// a person poking at the simulated screen does. When the finger comes down
// the shown windows are laid out (as they are by the end of every turn of the
// run loop on the platform) and the front-most one whose hit test finds a
// view there becomes the touch's window and that view its view (hitTest); every change of the
// finger is one UIEvent, stamped with the process clock, that goes to the
// application's sendEvent: (an application class may take some for itself,
// as SpringBoard does with a pull from the top edge). A finger that comes
// down again soon after and near the last one lifted continues its taps
// (tapCount 2, 3...).
//
// Main thread only; the clock moves on only when someone moves it, so a
// caller that wants a finger to move over time advances the clock between
// moves (a test, the simulator's script) or lets real time pass.

#include <runtime/RefPtr.h>

#include "CGGeometry.h"

class UITouch;
class UIView;
class UIWindow;

class UIDigitizer {
public:
    struct Hit {
        RefPtr<UIWindow> window;
        RefPtr<UIView> view; // nil: no window takes a touch there
        CGPoint inWindow {};
    };
    // What a finger at the point would touch, without touching it.
    static Hit hitTest(CGPoint onScreen);

    // NO when a finger is already down.
    static bool fingerDown(CGPoint onScreen);
    // NO when no finger is down.
    static bool fingerMove(CGPoint onScreen);
    static bool fingerUp();
    // The system takes the finger away (the touch is cancelled).
    static bool cancelFinger();

    static bool isFingerDown();
    // The finger's touch while it is down, else nil.
    static RefPtr<UITouch> touch();

    // How soon and how near the next tap must come to count with the last.
    static constexpr double multipleTapInterval = 0.35;
    static constexpr CGFloat multipleTapDistance = 45;
};
