#pragma once

// A finger on the simulated screen, for whatever drives the device from
// outside (the script's commands, the web page): it comes down, moves and
// lifts at points of the screen as it is held, in points, (0, 0) at the top
// left of what a screenshot shows. Each step is a touch event that goes
// through the running host's application, its windows, gesture recognisers
// and responders, exactly as a person's finger would (UIDigitizer.h). One
// finger at a time.
//
//     sim::finger::down({160, 300});   // false: a finger is already down
//     sim::finger::move({160, 200});   // false: no finger is down
//     sim::finger::up();
//     auto chain = sim::finger::viewsAt({160, 300}); // what a finger there would touch
//
// Main thread only, as the platform is: a caller on another thread (a web
// server's) hands the call to the main run loop. Time moves with the process
// clock: under a virtual clock the caller advances it between steps (a swipe
// is moves on the clock), under the real clock it passes by itself. The
// device settles as it would under a person's finger; nothing here runs the
// run loop.

#include <uikit/CGGeometry.h>

#include <string>
#include <vector>

namespace sim::finger {

struct TouchedView {
    std::string className;
    long tag {0};
    CGRect frame {}; // in its superview, as the view tree lists it
    CGRect onScreen {}; // its bounds on the screen as held
};

// The view a finger at the point would touch, then each of its superviews up
// to its window (the last); empty when no window takes a touch there.
std::vector<TouchedView> viewsAt(CGPoint onScreen);

bool down(CGPoint onScreen);
bool move(CGPoint onScreen);
bool up();
bool isDown();
// Where the finger is while it is down.
CGPoint location();

// The screen as held, in points.
CGSize screenSize();

} // namespace sim::finger
