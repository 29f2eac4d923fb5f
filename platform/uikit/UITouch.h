#pragma once

// One finger on the screen, from the moment it comes down until it lifts or
// the system cancels it. The touch keeps the window it landed in and the
// view the window's hit test found there for its whole life, wherever the
// finger moves; its location is kept in the window's coordinates and given in
// any view's (nil: the window's). The timestamp is the process clock's at the
// touch's last change, and the tap count says how many quick taps at about
// the same place this one ends (1 for the first).
//
// The gesture recognisers that may take the touch are collected when it
// begins: those of its view and of each of the view's ancestors, nearest
// first. The window decides, per touch, whether its view still hears it
// (a recogniser that cancels touches in view stops that) and whether the
// view's touchesBegan: is still held back by a recogniser that delays it.

#include <foundation/FoundationTypes.h>
#include <runtime/ClassBuilder.h>

#include <vector>

#include "CGGeometry.h"

class NSArray;
class UIGestureRecognizer;
class UIView;
class UIWindow;

enum UITouchPhase : NSInteger {
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

class UITouch : public NSObject {
    VM_DECLARE_CLASS(UITouch, NSObject)
public:
    // A touch that begins in the window at the point, on the view hit there.
    static Ref<UITouch> create(
        RefPtr<UIWindow>, RefPtr<UIView>, CGPoint inWindow, double timestamp, NSUInteger tapCount);

    NSInteger phase() const { return m_phase; }
    double timestamp() const { return m_timestamp; }
    NSUInteger tapCount() const { return m_tapCount; }
    const RefPtr<UIWindow>& window() const { return m_window; }
    const RefPtr<UIView>& view() const { return m_view; }
    CGPoint locationInView(NSObject* view) const;
    CGPoint previousLocationInView(NSObject* view) const;
    RefPtr<NSArray> gestureRecognizers() const;

    CGPoint locationInWindow() const { return m_location; }
    // The finger's next state, from the digitizer.
    void update(NSInteger phase, CGPoint inWindow, double timestamp);

    // The window's bookkeeping of the touch's delivery.
    const std::vector<RefPtr<UIGestureRecognizer>>& recognizers() const { return m_recognizers; }
    void setRecognizers(std::vector<RefPtr<UIGestureRecognizer>>);
    bool deliversToView() const { return m_deliversToView; }
    void stopDeliveringToView() { m_deliversToView = false; }
    bool viewHasBegun() const { return m_viewHasBegun; }
    void setViewHasBegun() { m_viewHasBegun = true; }
    // The view's touchesBegan: waits for a recogniser that delays it.
    bool isBeganHeld() const { return m_beganHeld; }
    void setBeganHeld(bool held) { m_beganHeld = held; }

protected:
    UITouch();
    ~UITouch() override;

private:
    CGPoint inView(CGPoint inWindow, NSObject* view) const;

    NSInteger m_phase {UITouchPhaseBegan};
    double m_timestamp {0};
    NSUInteger m_tapCount {1};
    RefPtr<UIWindow> m_window;
    RefPtr<UIView> m_view;
    CGPoint m_location {};
    CGPoint m_previousLocation {};
    std::vector<RefPtr<UIGestureRecognizer>> m_recognizers;
    bool m_deliversToView {true};
    bool m_viewHasBegun {false};
    bool m_beganHeld {false};
};

// A touch of the set a responder is given (the digitizer reports one finger),
// or nil; borrowed from the set, which the responder's caller holds.
UITouch* UITouchAnyOf(NSObject* touches);
