/*
 * Plays gestures as finger steps with clock time between them, and works out where on the screen a
 * view can be touched. A tap on a view lays out the windows, clips the view to what is visible,
 * hit-tests for a free point and presses there at once, before time can move anything. The one
 * finger and the main run loop are shared by all of it, so a gesture that puts a finger down is
 * refused while another is down.
 */
#include "FingerGestures.h"

#include <foundation/Clock.h>
#include <foundation/RunLoop.h>
#include <runtime/Object.h>
#include <uikit/UIApplication.h>
#include <uikit/UIControl.h>
#include <uikit/UIDigitizer.h>
#include <uikit/UIScrollView.h>
#include <uikit/UIView.h>
#include <uikit/UIWindow.h>

#include <algorithm>
#include <cmath>

#include "Finger.h"

namespace sim::gestures {

void passTime(double seconds)
{
    // Runs even for zero seconds, so work the last touch left pending is done before the clock
    // moves.
    RunLoop::main().runUntilIdle();
    if (seconds <= 0)
        return;
    if (foundation::usesVirtualClock())
        RunLoop::main().advanceClock(foundation::Seconds(seconds));
    else
        RunLoop::main().runFor(foundation::Seconds(seconds));
}

bool tap(CGPoint point)
{
    return press(point, tapSeconds);
}

bool press(CGPoint point, double seconds)
{
    if (!finger::down(point))
        return false;
    // The wait runs the application's own code with the finger down, so timers and recognisers
    // that need a held touch can fire.
    passTime(seconds);
    finger::up();
    return true;
}

bool moveTo(CGPoint to, double seconds)
{
    if (!finger::isDown())
        return false;
    CGPoint from = finger::location();
    // 0.3 seconds makes 18 steps; zero seconds still makes one, so the finger arrives.
    int steps = std::max(1, int(std::lround(seconds / stepSeconds)));
    // Asked again at each step because code run by passTime may end the touch.
    for (int step = 1; step <= steps && finger::isDown(); ++step) {
        passTime(seconds / steps);
        // Measured from the start rather than added up, so rounding does not build up and the last
        // step, at 1, lands on the target.
        double along = double(step) / steps;
        finger::move({from.x + (to.x - from.x) * along, from.y + (to.y - from.y) * along});
    }
    return true;
}

bool swipe(CGPoint from, CGPoint to, double seconds)
{
    if (!finger::down(from))
        return false;
    moveTo(to, seconds);
    finger::up();
    return true;
}

namespace {

std::string number(CGFloat value)
{
    return UIViewFormatNumber(std::round(value * 10) / 10);
}

// The part of the view inside the bounds of every view above it.
CGRect reachablePart(UIView& view, CGRect inView)
{
    // Everything is compared in screen coordinates: a row 44 high at y 640 on a screen 667 high
    // keeps 27 points.
    CGRect part = CGRectIntersection(
        view.convertRectToView(inView, nullptr), view.convertRectToView(view.bounds(), nullptr));
    for (RefPtr<UIView> above = view.superview(); above; above = above->superview())
        part = CGRectIntersection(part, above->convertRectToView(above->bounds(), nullptr));
    return CGRectIntersection(part, UIScreenBoundsForStatusBarOrientation());
}

bool isShown(const RefPtr<UIWindow>& window)
{
    auto windows = UIApplication::sharedApplication()->shownWindows();
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

} // namespace

void layOutScreen()
{
    for (auto& window : UIApplication::sharedApplication()->shownWindows())
        msgSend(window, "layoutIfNeeded"_sel);
}

std::string describe(UIView* view)
{
    // reachPart passes the view it hit, which is null where nothing takes a touch.
    if (!view)
        return "nothing";
    CGRect frame = view->convertRectToView(view->bounds(), nullptr);
    std::string text = object_getClassName(view);
    if (view->tag())
        text += " (tag " + std::to_string(view->tag()) + ")";
    return text + " at (" + number(frame.origin.x) + " " + number(frame.origin.y) + "; "
        + number(frame.size.width) + " " + number(frame.size.height) + ")";
}

Reach reach(UIView* view, const std::string& name)
{
    // Its bounds as the layout leaves them.
    layOutScreen();
    return reachPart(view, view ? view->bounds() : CGRectZero, name);
}

bool isOnScreen(UIView* view)
{
    layOutScreen();
    // Geometry only: a hidden or covered view can pass here and still be refused by reachPart.
    return view && isShown(view->window()) && !CGRectIsEmpty(reachablePart(*view, view->bounds()));
}

namespace {

bool touches(CGPoint point, UIView* view)
{
    auto hit = UIDigitizer::hitTest(point);
    // A hit on a subview counts, as on the label inside a button.
    return hit.view && hit.view->isDescendantOfView(view);
}

} // namespace

Reach reachPart(UIView* view, CGRect inView, const std::string& name)
{
    layOutScreen();
    if (!view || !isShown(view->window()))
        return {std::nullopt, name + " is not on screen"};
    if (view->isHidden())
        return {std::nullopt, name + " is hidden"};
    // The walk starts at the view itself, so its own alpha and interaction count as well as those
    // above it. Below 0.01 alpha UIKit's hit test passes a view by.
    for (UIView* each = view; each; each = each->superview().get()) {
        if (each->isHidden() || each->alpha() < 0.01)
            return {std::nullopt, name + " is not on screen"};
        if (!each->isUserInteractionEnabled())
            return {std::nullopt, name + " takes no touches"};
    }
    if (auto* control = dynamic_cast<UIControl*>(view); control && !control->isEnabled())
        return {std::nullopt, name + " is disabled"};
    CGRect part = reachablePart(*view, inView);
    if (CGRectIsEmpty(part))
        return {std::nullopt, name + " is not on screen"};
    CGPoint middle {CGRectGetMidX(part), CGRectGetMidY(part)};
    if (touches(middle, view))
        return {middle, {}};
    // Covered in the middle: the free point nearest to it, on a grid over the part.
    constexpr int steps = 8;
    std::optional<CGPoint> nearest;
    for (int row = 0; row <= steps; ++row) {
        for (int column = 0; column <= steps; ++column) {
            // Centres of a 9 by 9 grid, which stay off the edges: across a width of 90 they lie at
            // 5, 15 and so on to 85.
            CGPoint point {part.origin.x + part.size.width * (column + 0.5) / (steps + 1),
                part.origin.y + part.size.height * (row + 0.5) / (steps + 1)};
            auto distance = [&](CGPoint p) { return std::hypot(p.x - middle.x, p.y - middle.y); };
            // Distance is compared first, so only a point that would be an improvement costs a hit
            // test.
            if ((!nearest || distance(point) < distance(*nearest)) && touches(point, view))
                nearest = point;
        }
    }
    if (nearest)
        return {nearest, {}};
    return {std::nullopt, name + " is covered by " + describe(UIDigitizer::hitTest(middle).view.get())};
}

void bringIntoView(UIView* view)
{
    // From the innermost scroll view outwards: each one measures the view anew, after the inner
    // ones have moved it.
    for (RefPtr<UIView> above = view ? view->superview() : nullptr; above; above = above->superview()) {
        auto scroll = dynamicDowncast<UIScrollView>(above);
        if (!scroll || !scroll->isScrollEnabled() || !scroll->canScrollVertically())
            continue;
        for (int drag = 0; drag < 10 && !finger::isDown(); ++drag) {
            layOutScreen();
            // A scroll view's bounds begin at its content offset, so both rectangles are in
            // content coordinates and can be compared.
            CGRect rect = view->convertRectToView(view->bounds(), scroll.get());
            CGRect shown = scroll->bounds();
            CGFloat delta = 0;
            if (CGRectGetMaxY(rect) > CGRectGetMaxY(shown))
                delta = std::min(CGRectGetMaxY(rect) - CGRectGetMaxY(shown), rect.origin.y - shown.origin.y);
            else if (rect.origin.y < shown.origin.y)
                delta = rect.origin.y - shown.origin.y;
            CGRect onScreen = reachablePart(*scroll, scroll->bounds());
            if (delta == 0 || CGRectIsEmpty(onScreen))
                break;
            // Far enough to be a drag, not a tap, whatever little is missing.
            CGFloat least = 2 * UIPanGestureRecognizer::hysteresis;
            delta = delta > 0 ? std::max(delta, least) : std::min(delta, -least);
            CGFloat room = std::max<CGFloat>(0, onScreen.size.height - 20);
            // The finger keeps 10 points from either end; with 500 on screen one drag covers at
            // most 480, and the next round measures what is left.
            CGFloat travel = std::clamp(delta, -room, room);
            // Content follows the finger, so showing what lies below starts near the bottom and
            // moves up.
            CGPoint from {
                CGRectGetMidX(onScreen), delta > 0 ? CGRectGetMaxY(onScreen) - 10 : onScreen.origin.y + 10};
            CGPoint before = scroll->contentOffset();
            finger::down(from);
            moveTo({from.x, from.y - travel}, 0.3);
            passTime(0.2);
            finger::up();
            // Lets a pull past the content's end spring back, so that the offsets compared next
            // are settled ones.
            passTime(UIScrollView::springBackDuration);
            // No movement means that further drags would not help, so the next scroll view out
            // gets its turn.
            if (scroll->contentOffset() == before)
                break;
        }
    }
}

std::string tapView(UIView* view, const std::string& name)
{
    // Its bounds as the layout leaves them.
    layOutScreen();
    return tapPart(view, view ? view->bounds() : CGRectZero, name);
}

std::string tapPart(UIView* view, CGRect part, const std::string& name)
{
    Reach found = reachPart(view, part, name);
    if (!found.point)
        return found.why;
    if (!tap(*found.point))
        return "a finger is already on the screen";
    return {};
}

} // namespace sim::gestures
