#include "UIResponder.h"

VM_DEFINE_CLASS(UIResponder)

void UIResponder::registerClass(rt::ClassBuilder<UIResponder>& b)
{
    b.method<&UIResponder::nextResponder>("nextResponder");
    b.method<&UIResponder::touchesBegan>("touchesBegan:withEvent:");
    b.method<&UIResponder::touchesMoved>("touchesMoved:withEvent:");
    b.method<&UIResponder::touchesEnded>("touchesEnded:withEvent:");
    b.method<&UIResponder::touchesCancelled>("touchesCancelled:withEvent:");
}

namespace {

void passOn(const NSObject* responder, SEL phase, NSObject* touches, NSObject* event)
{
    auto next = msgSend<RefPtr<NSObject>>(responder, "nextResponder"_sel);
    if (next)
        msgSend(next, phase, touches, event);
}

} // namespace

void UIResponder::touchesBegan(NSObject* touches, NSObject* event)
{
    passOn(this, "touchesBegan:withEvent:"_sel, touches, event);
}

void UIResponder::touchesMoved(NSObject* touches, NSObject* event)
{
    passOn(this, "touchesMoved:withEvent:"_sel, touches, event);
}

void UIResponder::touchesEnded(NSObject* touches, NSObject* event)
{
    passOn(this, "touchesEnded:withEvent:"_sel, touches, event);
}

void UIResponder::touchesCancelled(NSObject* touches, NSObject* event)
{
    passOn(this, "touchesCancelled:withEvent:"_sel, touches, event);
}
