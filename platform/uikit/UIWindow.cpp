#include "UIWindow.h"

#include <runtime/MainThread.h>

#include <foundation/Clock.h>
#include <foundation/NSSet.h>

#include <algorithm>

#include "UIActionSheet.h"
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
    b.method<&UIWindow::hitTestWithEvent>("hitTest:withEvent:");
    b.method<&UIWindow::touchesEnded>("touchesEnded:withEvent:");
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

namespace {

// The front-most action sheet shown in the window.
RefPtr<UIActionSheet> shownSheet(const UIWindow* window)
{
    auto sheets = UIActionSheet::visibleSheets();
    for (auto sheet = sheets.rbegin(); sheet != sheets.rend(); ++sheet) {
        if ((*sheet)->window().get() == window)
            return *sheet;
    }
    return nullptr;
}

} // namespace

RefPtr<UIView> UIWindow::hitTestWithEvent(CGPoint point, NSObject* event)
{
    auto found
        = msgSendSuper<RefPtr<UIView>>(this, UIView::classObject(), "hitTest:withEvent:"_sel, point, event);
    auto sheet = found ? shownSheet(this) : nullptr;
    if (!sheet || found->isDescendantOfView(sheet.get()))
        return found;
    return this;
}

void UIWindow::touchesEnded(NSObject*, NSObject*)
{
    auto sheet = shownSheet(this);
    if (sheet && sheet->anchorRect() && sheet->cancelButtonIndex() >= 0)
        sheet->clickButtonAtIndex(sheet->cancelButtonIndex());
}

void UIWindow::sendEvent(NSObject* object)
{
    rt::assertIsMainThread();
    // The sender holds the event, the event its touches, and a touch its
    // window: a window that is delivered to is held while it is.
    auto* event = dynamicDowncast<UIEvent>(object);
    if (!event)
        return;
    UIEvent* outer = std::exchange(m_delivering, event);
    for (auto& touch : event->touches()) {
        if (touch->window().get() == this)
            deliver(touch.get(), event);
    }
    m_delivering = outer;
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
    found.reserve(4);
    // The touch holds its view, and the view its superviews.
    for (UIView* each = view; each; each = each->superviewPointer()) {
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

} // namespace

// What a touch's view and recognisers are told with: the touch alone in a set,
// made once, and the event it came in (or, when a timer decided, one of the
// clock's time, made when the view is told).
class UIWindow::Telling {
public:
    Telling(UITouch* touch, UIEvent* event)
        : m_touch(touch)
        , m_event(event)
    {
    }

    // The event's own set when the touch is all it holds (the digitizer's
    // reports are), so that one set serves the touch from phase to phase.
    NSObject* touches()
    {
        if (m_event && m_event->touches().size() == 1 && m_event->touches().front() == m_touch)
            return m_event->touchSet();
        if (!m_touches)
            m_touches = NSSet::create({m_touch});
        return m_touches.get();
    }

    NSObject* event()
    {
        if (!m_event) {
            m_madeEvent = UIEvent::create({m_touch}, foundation::now());
            m_event = m_madeEvent.get();
        }
        return m_event;
    }

    // The touch holds its view.
    UITouch* touch() const { return m_touch; }

    void tellView(NSInteger phase)
    {
        if (auto& view = m_touch->view())
            msgSend(view, selectorOfPhase(phase), touches(), event());
    }

private:
    UITouch* m_touch;
    UIEvent* m_event;
    RefPtr<NSSet> m_touches;
    RefPtr<UIEvent> m_madeEvent;
};

// The event holds the touch while it is delivered.
void UIWindow::deliver(UITouch* touch, UIEvent* event)
{
    if (touch->phase() == UITouchPhaseBegan) {
        auto recognizers = recognizersFor(touch->view().get());
        for (auto& recognizer : recognizers)
            recognizer->addTouch(touch);
        touch->setRecognizers(std::move(recognizers));
    }
    Telling telling(touch, event);
    Telling* outer = std::exchange(m_telling, &telling);
    // Set at the touch's beginning only; the touch holds them.
    auto& recognizers = touch->recognizers();
    for (auto& recognizer : recognizers) {
        if (recognizer->isTracking())
            msgSend(recognizer, selectorOfPhase(touch->phase()), telling.touches(), telling.event());
    }
    decide(telling, touch);
    deliverToView(telling, touch);
    if (hasEnded(*touch)) {
        for (auto& recognizer : recognizers)
            recognizer->removeTouch(touch);
    }
    m_telling = outer;
}

void UIWindow::gestureDecisionChanged(UITouch* touch, UIEvent* event)
{
    RefPtr<UITouch> protect(touch);
    // Decided while the window delivers the touch: the view hears it as it
    // hears the rest of the delivery.
    if (!event && m_telling && m_telling->touch() == touch) {
        decide(*m_telling, touch);
        return;
    }
    // Decided while the window delivers an event with the touch: what the
    // view hears belongs to that event.
    if (!event && m_delivering) {
        auto& touches = m_delivering->touches();
        if (std::find(touches.begin(), touches.end(), touch) != touches.end())
            event = m_delivering;
    }
    Telling telling(touch, event);
    decide(telling, touch);
}

void UIWindow::decide(Telling& telling, UITouch* touch)
{
    auto& recognizers = touch->recognizers();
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
            telling.tellView(UITouchPhaseCancelled);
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
        telling.tellView(UITouchPhaseBegan);
    }
}

void UIWindow::deliverToView(Telling& telling, UITouch* touch)
{
    if (!touch->deliversToView())
        return;
    if (touch->phase() == UITouchPhaseBegan) {
        if (isHeldBack(*touch)) {
            touch->setBeganHeld(true);
            return;
        }
        touch->setViewHasBegun();
        telling.tellView(UITouchPhaseBegan);
        return;
    }
    // Until its beginning reaches the view, nothing else of the touch does.
    if (touch->viewHasBegun())
        telling.tellView(touch->phase());
}
