#pragma once

// What can answer a touch. Views, view controllers and the application are
// responders; each names the next one in the chain (nextResponder): a view
// its view controller when it is one's view, else its superview; a view
// controller its view's superview; a window the application; the application
// none. A responder that does nothing with a touch passes it, as the
// platform's base implementation does, to the next one, so an unhandled touch
// climbs the chain until something takes it or the chain ends. Every step is
// a message, so an override or a hook anywhere along the chain sees it.
//
// The touches are a set of UITouch, the event the UIEvent they belong to.

#include <runtime/ClassBuilder.h>

class UIResponder : public NSObject {
    VM_DECLARE_CLASS(UIResponder, NSObject)
public:
    RefPtr<NSObject> nextResponder() const { return nullptr; }

    void touchesBegan(NSObject* touches, NSObject* event);
    void touchesMoved(NSObject* touches, NSObject* event);
    void touchesEnded(NSObject* touches, NSObject* event);
    void touchesCancelled(NSObject* touches, NSObject* event);

protected:
    UIResponder() = default;
};
