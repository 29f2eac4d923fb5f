/*
 * Keeps one on/off value and paints it as a pill-shaped track with a round knob. A touch-up inside
 * reaches toggle, which changes m_on through the animated setter and then sends value-changed; the
 * setter asks for a redraw, and drawRect and description read m_on.
 */
#include "UISwitch.h"

#include <foundation/NSString.h>
#include <runtime/MainThread.h>

#include <cairo.h>
#include <cmath>

#include "CGContext.h"
#include "UIGraphics.h"

VM_DEFINE_CLASS(UISwitch)

void UISwitch::registerClass(rt::ClassBuilder<UISwitch>& b)
{
    b.method<&UISwitch::initWithFrame>("initWithFrame:");
    b.method<&UISwitch::isOn>("isOn");
    b.method<&UISwitch::setOn>("setOn:");
    b.method<&UISwitch::setOnAnimated>("setOn:animated:");
    b.method<&UISwitch::setFrame>("setFrame:");
    b.method<&UISwitch::sizeThatFits>("sizeThatFits:");
    b.method<&UISwitch::drawRect>("drawRect:");
    b.method<&UISwitch::description>("description");
    b.method<&UISwitch::toggle>("_toggle");
}

RefPtr<NSObject> UISwitch::initWithFrame(CGRect frame)
{
    rt::assertIsMainThread();
    // The size passed in is replaced before the superclass sees it, so only the origin of the
    // frame counts; setFrame does the same later on.
    frame.size = size;
    auto self = msgSendSuper<RefPtr<NSObject>>(this, UIControl::classObject(), "initWithFrame:"_sel, frame);
    if (!self)
        return nullptr;
    setOpaque(false);
    // The switch is its own first target, so that the flip precedes what others are told.
    addTargetActionForControlEvents(this, "_toggle"_sel, UIControlEventTouchUpInside);
    return self;
}

void UISwitch::setOn(bool on)
{
    setOnAnimated(on, false);
}

// The second argument is ignored, so the change shows at the next redraw. Setting the current
// value again asks for none.
void UISwitch::setOnAnimated(bool on, bool)
{
    rt::assertIsMainThread();
    if (m_on == on)
        return;
    m_on = on;
    setNeedsDisplay();
}

void UISwitch::setFrame(CGRect frame)
{
    frame.size = size;
    msgSendSuper(this, UIControl::classObject(), "setFrame:"_sel, frame);
}

void UISwitch::toggle()
{
    msgSend(this, "setOn:animated:"_sel, !m_on, true);
    msgSend(this, "sendActionsForControlEvents:"_sel, NSUInteger(UIControlEventValueChanged));
}

void UISwitch::drawRect(CGRect rect)
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    cairo_t* cr = context->cairo();
    double radius = rect.size.height / 2;
    auto pill = [&](double x, double y, double width, double height) {
        double r = height / 2;
        cairo_new_sub_path(cr);
        // Cairo joins the end of one arc to the start of the next with a straight line, so the two
        // half circles give the flat edges as well.
        cairo_arc(cr, x + width - r, y + r, r, -M_PI / 2, M_PI / 2);
        cairo_arc(cr, x + r, y + r, r, M_PI / 2, 3 * M_PI / 2);
        cairo_close_path(cr);
    };
    // The track: green when on, a light grey outline when off.
    pill(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    if (m_on)
        cairo_set_source_rgba(cr, 0.298, 0.851, 0.392, 1);
    else
        cairo_set_source_rgba(cr, 0.898, 0.898, 0.918, 1);
    cairo_fill(cr);
    double knobX = m_on ? rect.origin.x + rect.size.width - radius : rect.origin.x + radius;
    // For a 51 by 31 rect at 0 the radius is 15.5: the knob is centred at x 35.5 when on and 15.5
    // when off, and its radius of 14 leaves a 1.5 rim.
    cairo_arc(cr, knobX, rect.origin.y + radius, radius - 1.5, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

RefPtr<NSString> UISwitch::description() const
{
    auto base = msgSendSuper<RefPtr<NSString>>(this, UIControl::classObject(), "description"_sel);
    std::string text = base ? base->utf8() : "<UISwitch>";
    // The state goes inside the closing bracket, as in "<UISwitch; on = YES>".
    if (!text.empty() && text.back() == '>')
        text.insert(text.size() - 1, m_on ? "; on = YES" : "; on = NO");
    return NSString::create(text);
}
