/*
 * Passes each finger step on to UIDigitizer, which holds the one touch, and answers in coordinates
 * of the screen as held. Nothing is kept here, so the steps and the queries all see the same
 * finger.
 */
#include "Finger.h"

#include <runtime/Object.h>
#include <uikit/UIApplication.h>
#include <uikit/UIDigitizer.h>
#include <uikit/UITouch.h>
#include <uikit/UIWindow.h>

namespace sim::finger {

std::vector<TouchedView> viewsAt(CGPoint onScreen)
{
    std::vector<TouchedView> chain;
    auto hit = UIDigitizer::hitTest(onScreen);
    for (RefPtr<UIView> view = hit.view; view; view = view->superview()) {
        // The conversion needs the view's own coordinates, which the bounds have and the frame,
        // being in the superview's, has not.
        CGRect bounds = view->bounds();
        chain.push_back({object_getClassName(view.get()), long(view->tag()), view->frame(),
            view->convertRectToView(bounds, nullptr)});
    }
    return chain;
}

bool down(CGPoint onScreen)
{
    return UIDigitizer::fingerDown(onScreen);
}

bool move(CGPoint onScreen)
{
    return UIDigitizer::fingerMove(onScreen);
}

bool up()
{
    return UIDigitizer::fingerUp();
}

bool isDown()
{
    return UIDigitizer::isFingerDown();
}

CGPoint location()
{
    auto touch = UIDigitizer::touch();
    auto window = touch ? touch->window() : nullptr;
    // The corner is also a real point, so a caller asks isDown first, as moveTo does.
    if (!touch)
        return CGPointZero;
    CGPoint inWindow = touch->locationInView(nullptr);
    return window ? window->convertPointToView(inWindow, nullptr) : inWindow;
}

CGSize screenSize()
{
    return UIScreenBoundsForStatusBarOrientation().size;
}

} // namespace sim::finger
