#pragma once

// A gesture recogniser watches the touches that begin in its view or in any
// view below it, before the touched view hears them, and decides whether they
// make its gesture. Its state machine is the platform's:
//
//     Possible -> Recognized (Ended)                   a discrete gesture (a tap)
//     Possible -> Began -> Changed... -> Ended|Cancelled  a continuous one (a pan)
//     Possible -> Failed
//
// Each change to Began, Changed, Ended or Cancelled sends the action of
// every target (held weakly) with the recogniser as the argument when the
// action takes one. Before it leaves Possible for Began or Recognized the
// recogniser asks its delegate (gestureRecognizerShouldBegin:) and the
// touched view (UIView's gestureRecognizerShouldBegin:; a control refuses
// another view's single tap, so a button inside a tappable view still gets
// its tap); a NO fails it. When it begins or is recognized, the other
// recognisers that follow the same touch and are still possible fail, and
// with cancelsTouchesInView (YES by default) the touched view's touch is
// cancelled (touchesCancelled:withEvent:) and the view hears no more of it.
// With delaysTouchesBegan the view's touchesBegan: is held back while the
// recogniser is possible: it is dropped if the recogniser takes the touch and
// delivered late if it fails. Once all its touches have ended, a recogniser
// that is still possible fails, and then it goes back to Possible (reset).
//
// Subclasses (UITapGestureRecognizer, UIPanGestureRecognizer) receive the
// touches as responders do, as messages, and set their state with setState.

#include <runtime/WeakPtr.h>

#include <foundation/NSSet.h>

#include <vector>

#include "CGGeometry.h"
#include "UITouch.h"

class UIEvent;
class UIView;

enum UIGestureRecognizerState : NSInteger {
    UIGestureRecognizerStatePossible = 0,
    UIGestureRecognizerStateBegan = 1,
    UIGestureRecognizerStateChanged = 2,
    UIGestureRecognizerStateEnded = 3,
    UIGestureRecognizerStateCancelled = 4,
    UIGestureRecognizerStateFailed = 5,
    UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded,
};

class UIGestureRecognizer : public NSObject {
    VM_DECLARE_CLASS(UIGestureRecognizer, NSObject)
public:
    RefPtr<NSObject> init();
    RefPtr<NSObject> initWithTargetAction(NSObject* target, SEL action);
    void addTargetAction(NSObject* target, SEL action);
    // A nil action removes every action of the target.
    void removeTargetAction(NSObject* target, SEL action);

    NSInteger state() const { return m_state; }
    void setState(NSInteger);
    RefPtr<UIView> view() const;
    RefPtr<NSObject> delegate() const { return m_delegate.get(); }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }
    bool isEnabled() const { return m_enabled; }
    // Turning it off cancels a gesture in progress.
    void setEnabled(bool);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    bool delaysTouchesBegan() const { return m_delaysTouchesBegan; }
    void setDelaysTouchesBegan(bool delays) { m_delaysTouchesBegan = delays; }

    NSUInteger numberOfTouches() const { return m_touches.size(); }
    // The centroid of its touches, in the view's coordinates (nil: the window's).
    CGPoint locationInView(NSObject* view) const;

    // What subclasses override; the base does nothing with the touches.
    void touchesBegan(NSObject* touches, NSObject* event);
    void touchesMoved(NSObject* touches, NSObject* event);
    void touchesEnded(NSObject* touches, NSObject* event);
    void touchesCancelled(NSObject* touches, NSObject* event);
    void reset();

    // Between the view and the recogniser (UIView addGestureRecognizer:).
    void setView(UIView*);

    // The window's part. A recogniser that has left Possible, or is turned
    // off, takes no more touches until it is reset.
    bool isTracking() const;
    bool isDeciding() const { return m_enabled && m_state == UIGestureRecognizerStatePossible; }
    void addTouch(UITouch*);
    // Once the last touch is gone: a possible recogniser fails, then all reset.
    void removeTouch(UITouch*);
    const std::vector<RefPtr<UITouch>>& touches() const { return m_touches; }
    // Whether it took the touch (began or recognized) since it last decided.
    bool hasTakenTouches() const { return m_tookTouches; }

protected:
    UIGestureRecognizer();
    ~UIGestureRecognizer() override;

    // For subclasses: each touch of a touches...: argument, which the set holds.
    template <typename Each> static void forEachTouchOf(NSObject* touches, Each each)
    {
        if (auto* set = dynamicDowncast<NSSet>(touches)) {
            for (auto& object : set->objects()) {
                if (auto* touch = dynamicDowncast<UITouch>(object.get()))
                    each(*touch);
            }
        }
    }

private:
    struct Target {
        WeakPtr<NSObject> target;
        SEL action;
    };

    bool shouldBegin();
    void sendActions();
    // Tells the windows of its touches what the change means for them.
    void announceChange();

    std::vector<Target> m_targets;
    NSInteger m_state {UIGestureRecognizerStatePossible};
    WeakPtr<UIView> m_view;
    WeakPtr<NSObject> m_delegate;
    std::vector<RefPtr<UITouch>> m_touches;
    bool m_enabled {true};
    bool m_cancelsTouchesInView {true};
    bool m_delaysTouchesBegan {false};
    bool m_tookTouches {false};
};
