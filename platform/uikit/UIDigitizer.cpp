#include "UIDigitizer.h"

#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>

#include <foundation/Clock.h>

#include <cmath>
#include <limits>

#include "UIApplication.h"
#include "UIEvent.h"
#include "UITouch.h"
#include "UIWindow.h"

namespace {

struct Finger {
    RefPtr<UITouch> touch;
    // Reused from one report to the next while nothing else holds it.
    RefPtr<UIEvent> event;
    double lastLiftTime {-std::numeric_limits<double>::infinity()};
    CGPoint lastLiftPoint {};
    CGPoint lastPoint {};
    NSUInteger lastTapCount {0};
};

Finger& finger()
{
    static constinit rt::ProcessWide<Finger> state;
    return state.get();
}

CGPoint inWindow(const RefPtr<UIWindow>& window, CGPoint onScreen)
{
    return window ? window->convertPointFromView(onScreen, nullptr) : onScreen;
}

// In one event while it is not being delivered or kept (the platform reuses
// its event too; a report made while one is delivered gets its own).
void send(UITouch* touch)
{
    auto& state = finger();
    RefPtr<UIEvent> event = std::exchange(state.event, nullptr);
    if (event && event->retainCount() == 1)
        event->reuse(touch, touch->timestamp());
    else
        event = UIEvent::create({touch}, touch->timestamp());
    msgSend(&UIApplication::processWide(), "sendEvent:"_sel, static_cast<NSObject*>(event.get()));
    // Kept without a touch that has ended, which would keep its window and
    // view; one still down is the digitizer's anyway, and its next report
    // finds it (and its set) in place.
    if (touch->phase() == UITouchPhaseEnded || touch->phase() == UITouchPhaseCancelled)
        event->clearTouches();
    state.event = std::move(event);
}

// The finger's last change: the touch leaves the digitizer first, so that
// whoever hears the event may put a finger down again.
bool finish(NSInteger phase, CGPoint onScreen)
{
    rt::assertIsMainThread();
    auto& state = finger();
    RefPtr<UITouch> touch = std::exchange(state.touch, nullptr);
    if (!touch)
        return false;
    double now = foundation::now();
    touch->update(phase, inWindow(touch->window(), onScreen), now);
    if (phase == UITouchPhaseEnded) {
        state.lastLiftTime = now;
        state.lastLiftPoint = onScreen;
        state.lastTapCount = touch->tapCount();
    }
    send(touch.get());
    return true;
}

} // namespace

UIDigitizer::Hit UIDigitizer::hitTest(CGPoint onScreen)
{
    rt::assertIsMainThread();
    auto windows = UIApplication::processWide().shownWindows();
    // The screen a finger meets has been laid out, as at the end of every turn of the run loop.
    for (auto& window : windows)
        msgSend(window, "layoutIfNeeded"_sel);
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        CGPoint point = inWindow(*window, onScreen);
        auto view = msgSend<RefPtr<UIView>>(*window, "hitTest:withEvent:"_sel, point, nullptr);
        if (view)
            return {std::move(*window), std::move(view), point};
    }
    return {nullptr, nullptr, onScreen};
}

bool UIDigitizer::fingerDown(CGPoint onScreen)
{
    rt::assertIsMainThread();
    auto& state = finger();
    if (state.touch)
        return false;
    double now = foundation::now();
    bool continues = now - state.lastLiftTime <= multipleTapInterval
        && std::hypot(onScreen.x - state.lastLiftPoint.x, onScreen.y - state.lastLiftPoint.y)
            <= multipleTapDistance;
    Hit hit = hitTest(onScreen);
    state.touch = UITouch::create(std::move(hit.window), std::move(hit.view), hit.inWindow, now,
        continues ? state.lastTapCount + 1 : 1);
    state.lastPoint = onScreen;
    // The event holds the touch while it is delivered.
    send(state.touch.get());
    return true;
}

bool UIDigitizer::fingerMove(CGPoint onScreen)
{
    rt::assertIsMainThread();
    auto& state = finger();
    RefPtr<UITouch> touch = state.touch;
    if (!touch)
        return false;
    state.lastPoint = onScreen;
    touch->update(UITouchPhaseMoved, inWindow(touch->window(), onScreen), foundation::now());
    send(touch.get());
    return true;
}

bool UIDigitizer::fingerUp()
{
    return finish(UITouchPhaseEnded, finger().lastPoint);
}

bool UIDigitizer::cancelFinger()
{
    return finish(UITouchPhaseCancelled, finger().lastPoint);
}

bool UIDigitizer::isFingerDown()
{
    return bool(finger().touch);
}

RefPtr<UITouch> UIDigitizer::touch()
{
    return finger().touch;
}
