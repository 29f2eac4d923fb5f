#pragma once

// What a person does with the finger of Finger.h, on the process clock: a
// tap, a swipe, a press, and a tap on a view wherever it is on the screen.
// The clock moves as the finger does: under a virtual clock (a script) each
// step advances it, running what falls due; under the real clock the steps
// wait for it.
//
// A view is touched in the middle of the part of it a finger can reach: the
// part inside the bounds of every view above it (a point outside a view's
// bounds never reaches its subviews) and on the screen, and where nothing in
// front of it covers it (the middle when it is free, else the free point
// nearest to it). When no part is reachable, or a finger anywhere on it would
// touch something else, nothing is touched and the answer says why: "the Delete button is not on screen",
// "the Delete button is covered by UIActionSheet at (0 411; 375 256)".

#include <uikit/CGGeometry.h>

#include <optional>
#include <string>

class UIView;

namespace sim::gestures {

// A finger holds still this long in a tap.
inline constexpr double tapSeconds = 0.1;
// A swipe's finger moves this often, by equal steps.
inline constexpr double stepSeconds = 1.0 / 60;

// Moves the clock on, running what falls due.
void passTime(double seconds);
// Lays out the windows shown, as the platform does by the end of every turn
// of the run loop: geometry read to aim a finger is read after this.
void layOutScreen();

// NO when a finger is already down.
bool tap(CGPoint onScreen);
bool swipe(CGPoint from, CGPoint to, double seconds);
bool press(CGPoint onScreen, double seconds);
// Moves a finger that is down to the point in steps over the seconds.
bool moveTo(CGPoint onScreen, double seconds);

// Where a finger would touch the view, named so in the reason it cannot.
struct Reach {
    std::optional<CGPoint> point;
    std::string why;
};
Reach reach(UIView*, const std::string& name);
// The same for a part of the view, in its bounds' coordinates (read after layOutScreen).
Reach reachPart(UIView*, CGRect part, const std::string& name);
// Whether any of the view is within the screen and the bounds above it.
bool isOnScreen(UIView*);
// The view's class, tag and frame on the screen, as a reason names it.
std::string describe(UIView*);

// A finger drags the scroll views above the view until the view lies within
// them, as a person swipes a list up or down to find something; each drag
// rests before it lifts, so the content does not fly on.
void bringIntoView(UIView*);

// A tap on the view; the reason when a finger cannot touch it, "" when done.
std::string tapView(UIView*, const std::string& name);
// The same on a part of the view, in its bounds' coordinates (read after layOutScreen).
std::string tapPart(UIView*, CGRect part, const std::string& name);

} // namespace sim::gestures
