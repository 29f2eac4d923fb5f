#pragma once

// What the digitizer reports at one moment: the touches on the screen, each
// in the phase it is in now, with the clock's time. The application sends
// the event to the window of each touch (UIApplication sendEvent:), and the
// window to the touch's recognisers and view (UIWindow sendEvent:).

#include <foundation/FoundationTypes.h>
#include <runtime/ClassBuilder.h>

#include <vector>

class NSSet;
class UITouch;

enum UIEventType : NSInteger {
    UIEventTypeTouches = 0,
};

class UIEvent : public NSObject {
    VM_DECLARE_CLASS(UIEvent, NSObject)
public:
    static Ref<UIEvent> create(std::vector<RefPtr<UITouch>>, double timestamp);

    NSInteger type() const { return UIEventTypeTouches; }
    double timestamp() const { return m_timestamp; }
    RefPtr<NSSet> allTouches() const;
    // The touches whose view is the view (or the window is the window).
    RefPtr<NSSet> touchesForView(NSObject* view) const;
    RefPtr<NSSet> touchesForWindow(NSObject* window) const;
    // The touches the recogniser follows.
    RefPtr<NSSet> touchesForGestureRecognizer(NSObject* recognizer) const;

    const std::vector<RefPtr<UITouch>>& touches() const { return m_touches; }
    // The touches as a set, made once while they stay the same.
    NSSet* touchSet();
    // The digitizer's next report in the same event, as the application
    // reuses its touches event, and the touches let go once they have ended.
    void reuse(UITouch*, double timestamp);
    void clearTouches();

protected:
    UIEvent() = default;

private:
    std::vector<RefPtr<UITouch>> m_touches;
    RefPtr<NSSet> m_touchSet;
    double m_timestamp {0};
};
