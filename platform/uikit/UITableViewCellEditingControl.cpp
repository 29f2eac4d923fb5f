/*
 * Paints the disc and its sign straight into the current context, with no image kept. Two flags
 * choose the colour and the bars, and their setters ask for a redraw, so a change shows at the
 * next drawing pass.
 */
#include "UITableViewCellEditingControl.h"

#include <cmath>

#include "CGContext.h"
#include "UIColor.h"
#include "UIGraphics.h"

VM_DEFINE_CLASS(UITableViewCellEditingControl)

void UITableViewCellEditingControl::registerClass(rt::ClassBuilder<UITableViewCellEditingControl>& b)
{
    b.method<&UITableViewCellEditingControl::initWithFrame>("initWithFrame:");
    b.method<&UITableViewCellEditingControl::drawRect>("drawRect:");
}

RefPtr<NSObject> UITableViewCellEditingControl::initWithFrame(CGRect frame)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(this, UIControl::classObject(), "initWithFrame:"_sel, frame);
    if (self) {
        setOpaque(false);
        setBackgroundColor(UIColor::clearColor(nullptr).get());
    }
    return self;
}

void UITableViewCellEditingControl::setInserting(bool inserting)
{
    m_inserting = inserting;
    setNeedsDisplay();
}

void UITableViewCellEditingControl::setConfirming(bool confirming)
{
    m_confirming = confirming;
    setNeedsDisplay();
}

void UITableViewCellEditingControl::drawRect(CGRect rect)
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    constexpr CGFloat radius = 11;
    // The disc starts 8 points in: from a rectangle at x = 0 its centre is at 19 and it spans 8 to
    // 30.
    CGFloat cx = rect.origin.x + 8 + radius;
    CGFloat cy = rect.origin.y + rect.size.height / 2;
    cairo_t* cr = context->cairo();
    if (m_inserting)
        cairo_set_source_rgba(cr, 0.3, 0.85, 0.39, 1);
    else
        cairo_set_source_rgba(cr, 1, 0.23, 0.19, 1);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    if (m_confirming)
        cairo_rectangle(cr, cx - 1, cy - 6, 2, 12);
    else
        cairo_rectangle(cr, cx - 6, cy - 1, 12, 2);
    // Joins the level bar in one path to make the cross. Cairo's default winding rule keeps the
    // square where they overlap filled; an even-odd rule would leave a hole there.
    if (m_inserting)
        cairo_rectangle(cr, cx - 1, cy - 6, 2, 12);
    cairo_fill(cr);
}
