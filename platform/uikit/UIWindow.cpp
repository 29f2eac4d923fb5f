#include "UIWindow.h"

#include <runtime/MainThread.h>

#include <foundation/NSSet.h>

#include <algorithm>

#include "UIApplication.h"
#include "UIEvent.h"
#include "UIGestureRecognizer.h"
#include "UITouch.h"

VM_DEFINE_CLASS(UIWindow)

void UIWindow::registerClass(rt::ClassBuilder<UIWindow>& b)
{
    b.method<&UIWindow::initWithFrame>("initWithFrame:");
    b.method<&UIWindow::windowLevel>("windowLevel");
    b.method<&UIWindow::setWindowLevel>("setWindowLevel:");
    b.method<&UIWindow::setHidden>("setHidden:");
    b.method<&UIWindow::makeKeyAndVisible>("makeKeyAndVisible");
    b.method<&UIWindow::nextResponder>("nextResponder");
    b.method<&UIWindow::sendEvent>("sendEvent:");
}

RefPtr<NSObject> UIWindow::initWithFrame(CGRect frame)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(this, UIView::classObject(), "initWithFrame:"_sel, frame);
    if (self)
        UIView::setHidden(true);
    return self;
}

UIWindow::~UIWindow() = default;

void UIWindow::setWindowLevel(CGFloat level)
{
    m_windowLevel = level;
}

void UIWindow::setHidden(bool hidden)
{
    rt::assertIsMainThread();
    UIView::setHidden(hidden);
    UIApplication::sharedApplication()->windowDidChangeVisibility(this);
}

void UIWindow::makeKeyAndVisible()
{
    msgSend(this, "setHidden:"_sel, false);
}

RefPtr<NSObject> UIWindow::nextResponder() const
{
    return UIApplication::sharedApplication();
}

void UIWindow::sendEvent(NSObject* object)
{
    rt::assertIsMainThread();
    RefPtr<UIEvent> event = dynamic_cast<UIEvent*>(object);
    if (!event)
        return;
    RefPtr<UIWindow> protect(this);
    for (auto& touch : event->touches()) {
        if (touch->window().get() == this)
            deliver(touch.get(), event.get());
    }
}

namespace {

SEL selectorOfPhase(NSInteger phase)
{
    switch (phase) {
    case UITouchPhaseBegan:
        return "touchesBegan:withEvent:"_sel;
    case UITouchPhaseEnded:
        return "touchesEnded:withEvent:"_sel;
    case UITouchPhaseCancelled:
        return "touchesCancelled:withEvent:"_sel;
    default:
        return "touchesMoved:withEvent:"_sel;
    }
}

bool hasEnded(const UITouch& touch)
{
    return touch.phase() == UITouchPhaseEnded || touch.phase() == UITouchPhaseCancelled;
}

// The recognisers of the view and of its ancestors that are free to take a
// new touch, nearest first.
std::vector<RefPtr<UIGestureRecognizer>> recognizersFor(UIView* view)
{
    std::vector<RefPtr<UIGestureRecognizer>> found;
    for (RefPtr<UIView> each = view; each; each = each->superview()) {
        for (auto& recognizer : each->gestureRecognizerList()) {
            if (recognizer->isDeciding())
                found.push_back(recognizer);
        }
    }
    return found;
}

bool isHeldBack(const UITouch& touch)
{
    auto& recognizers = touch.recognizers();
    return std::any_of(recognizers.begin(), recognizers.end(), [](const RefPtr<UIGestureRecognizer>& each) {
        return each->delaysTouchesBegan() && each->isDeciding();
    });
}

void tellView(UITouch* touch, NSInteger phase, UIEvent* event)
{
    if (auto view = touch->view())
        msgSend(view, selectorOfPhase(phase), static_cast<NSObject*>(NSSet::create({touch}).get()),
            static_cast<NSObject*>(event));
}

} // namespace

void UIWindow::deliver(UITouch* touch, UIEvent* event)
{
    RefPtr<UITouch> protect(touch);
    if (touch->phase() == UITouchPhaseBegan) {
        auto recognizers = recognizersFor(touch->view().get());
        for (auto& recognizer : recognizers)
            recognizer->addTouch(touch);
        touch->setRecognizers(std::move(recognizers));
    }
    auto touches = NSSet::create({touch});
    auto recognizers = touch->recognizers();
    for (auto& recognizer : recognizers) {
        if (recognizer->isTracking())
            msgSend(recognizer, selectorOfPhase(touch->phase()), static_cast<NSObject*>(touches.get()),
                static_cast<NSObject*>(event));
    }
    gestureDecisionChanged(touch, event);
    deliverToView(touch, event);
    if (hasEnded(*touch)) {
        for (auto& recognizer : recognizers)
            recognizer->removeTouch(touch);
    }
}

void UIWindow::gestureDecisionChanged(UITouch* touch, UIEvent* event)
{
    RefPtr<UITouch> protect(touch);
    auto recognizers = touch->recognizers();
    std::vector<RefPtr<UIGestureRecognizer>> takers;
    for (auto& recognizer : recognizers) {
        if (recognizer->hasTakenTouches())
            takers.push_back(recognizer);
    }
    // The view loses the touch before the others give up, so that none of
    // their giving up hands the view a beginning it must not have.
    for (auto& taker : takers) {
        if (!taker->cancelsTouchesInView() || !touch->deliversToView())
            continue;
        touch->stopDeliveringToView();
        touch->setBeganHeld(false);
        if (touch->viewHasBegun())
            tellView(touch, UITouchPhaseCancelled, event);
    }
    for (auto& taker : takers) {
        for (auto& other : recognizers) {
            if (other != taker && other->isDeciding())
                other->setState(UIGestureRecognizerStateFailed);
        }
    }
    if (touch->isBeganHeld() && touch->deliversToView() && !isHeldBack(*touch)) {
        touch->setBeganHeld(false);
        touch->setViewHasBegun();
        tellView(touch, UITouchPhaseBegan, event);
    }
}

void UIWindow::deliverToView(UITouch* touch, UIEvent* event)
{
    if (!touch->deliversToView())
        return;
    if (touch->phase() == UITouchPhaseBegan) {
        if (isHeldBack(*touch)) {
            touch->setBeganHeld(true);
            return;
        }
        touch->setViewHasBegun();
        tellView(touch, UITouchPhaseBegan, event);
        return;
    }
    // Until its beginning reaches the view, nothing else of the touch does.
    if (touch->viewHasBegun())
        tellView(touch, touch->phase(), event);
}
