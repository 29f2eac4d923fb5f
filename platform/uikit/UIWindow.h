#pragma once

// A window: the root of a view tree on the screen. A window shows while it
// is not hidden (a window starts hidden; makeKeyAndVisible or setHidden:NO
// shows it) and the application keeps the shown ones in the order of their
// levels, so that a window of a higher level lies over one of a lower level
// and, at the same level, the one shown last lies on top. The screen is as it
// is held: a window's frame is in points of the held screen, so a point of
// the screen is a point of a window at the origin.
//
// The window hands each event's touches (UIWindow sendEvent:) first to the
// gesture recognisers that follow them (UIGestureRecognizer.h), then to the
// touch's view, unless a recogniser cancelled the view's touch or still
// holds back its beginning. Its next responder is the application.
//
// An action sheet shown in the window is modal: while it is up, a finger
// anywhere else in the window meets the window itself and nothing under it.
// Such a touch does nothing on a phone; a sheet that points at a rectangle,
// as a pad shows it, is answered with its cancel button, as a popover that
// is touched outside closes.

#include "UIView.h"

class UIEvent;
class UITouch;

inline constexpr CGFloat UIWindowLevelNormal = 0;
inline constexpr CGFloat UIWindowLevelStatusBar = 1000;
inline constexpr CGFloat UIWindowLevelAlert = 2000;

class UIWindow : public UIView {
    VM_DECLARE_CLASS(UIWindow, UIView)
public:
    RefPtr<NSObject> initWithFrame(CGRect);

    CGFloat windowLevel() const { return m_windowLevel; }
    void setWindowLevel(CGFloat);
    void setHidden(bool hidden);
    void makeKeyAndVisible();
    RefPtr<NSObject> nextResponder() const;

    void sendEvent(NSObject* event);
    RefPtr<UIView> hitTestWithEvent(CGPoint, NSObject* event);
    void touchesEnded(NSObject* touches, NSObject* event);

    // A recogniser following the touch took it or gave up on it, within an
    // event or later (a timer): what the touch's view hears follows, in the
    // event given, else in the one the window is delivering with the touch,
    // else in one of the clock's time.
    void gestureDecisionChanged(UITouch*, UIEvent* = nullptr);

protected:
    UIWindow() = default;
    ~UIWindow() override;

private:
    class Telling;
    void deliver(UITouch*, UIEvent*);
    void decide(Telling&, UITouch*);
    void deliverToView(Telling&, UITouch*);

    CGFloat m_windowLevel {UIWindowLevelNormal};
    // The event sendEvent: is delivering, while it does, and what the touch
    // being delivered is told with.
    UIEvent* m_delivering {nullptr};
    Telling* m_telling {nullptr};
};
