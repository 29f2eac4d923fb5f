/*
 * Draws a row of equal-width titled segments with cairo and turns a lifted finger into a
 * selection. A shared appearance object records a tint and title attributes; initWithFrame copies
 * them into a new control, so later changes to it do not reach controls that already exist. A
 * touch goes from endTrackingWithTouch through segmentAtPoint to the selection setter and then to
 * the control's targets. The setters store their value and ask for a redraw, and drawRect works
 * from the stored titles, selection, tint and attributes.
 */
#include "UISegmentedControl.h"

#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>

#include <foundation/NSString.h>

#include <algorithm>
#include <cmath>

#include "UITouch.h"

#include "CGContext.h"
#include "NSStringDrawing.h"
#include "UIFont.h"
#include "UIGraphics.h"

VM_DEFINE_CLASS(UISegmentedControlAppearance)
VM_DEFINE_CLASS(UISegmentedControl)

void UISegmentedControlAppearance::registerClass(rt::ClassBuilder<UISegmentedControlAppearance>& b)
{
    b.method<&UISegmentedControlAppearance::setTitleTextAttributesForState>(
        "setTitleTextAttributes:forState:");
    b.method<&UISegmentedControlAppearance::titleTextAttributesForState>("titleTextAttributesForState:");
    b.method<&UISegmentedControlAppearance::setTintColor>("setTintColor:");
    b.method<&UISegmentedControlAppearance::tintColor>("tintColor");
}

void UISegmentedControlAppearance::setTitleTextAttributesForState(NSObject* attributes, NSUInteger state)
{
    // Copied, so that a mutable dictionary changed later by its owner does not alter the record.
    // Null, or an object that is no dictionary, removes the state's entry.
    if (auto* dictionary = dynamicDowncast<NSDictionary>(attributes))
        m_attributes[state] = dictionary->copy();
    else
        m_attributes.erase(state);
}

RefPtr<NSDictionary> UISegmentedControlAppearance::titleTextAttributesForState(NSUInteger state) const
{
    // Looks up exactly this state: there is no fall back from selected to normal, and null means
    // nothing was recorded.
    auto found = m_attributes.find(state);
    return found == m_attributes.end() ? nullptr : found->second;
}

void UISegmentedControlAppearance::setTintColor(NSObject* color)
{
    // Null or an object that is no colour clears the tint, and new controls then take the default
    // blue.
    m_tintColor = dynamicDowncast<UIColor>(color);
}

void UISegmentedControl::registerClass(rt::ClassBuilder<UISegmentedControl>& b)
{
    b.classMethod<&UISegmentedControl::appearance>("appearance");
    b.method<&UISegmentedControl::initWithFrame>("initWithFrame:");
    b.method<&UISegmentedControl::initWithItems>("initWithItems:");
    b.method<&UISegmentedControl::numberOfSegments>("numberOfSegments");
    b.method<&UISegmentedControl::titleForSegmentAtIndex>("titleForSegmentAtIndex:");
    b.method<&UISegmentedControl::setTitleForSegmentAtIndex>("setTitle:forSegmentAtIndex:");
    b.method<&UISegmentedControl::selectedSegmentIndex>("selectedSegmentIndex");
    b.method<&UISegmentedControl::setSelectedSegmentIndex>("setSelectedSegmentIndex:");
    b.method<&UISegmentedControl::segmentedControlStyle>("segmentedControlStyle");
    b.method<&UISegmentedControl::setSegmentedControlStyle>("setSegmentedControlStyle:");
    b.method<&UISegmentedControl::tintColor>("tintColor");
    b.method<&UISegmentedControl::setTintColor>("setTintColor:");
    b.method<&UISegmentedControl::setTitleTextAttributesForState>("setTitleTextAttributes:forState:");
    b.method<&UISegmentedControl::titleTextAttributesForState>("titleTextAttributesForState:");
    b.method<&UISegmentedControl::endTrackingWithTouch>("endTrackingWithTouch:withEvent:");
    b.method<&UISegmentedControl::drawRect>("drawRect:");
    b.method<&UISegmentedControl::description>("description");
}

RefPtr<UISegmentedControlAppearance> UISegmentedControl::appearance(Class)
{
    // The static keeps a reference to the proxy, so settings last between calls.
    static constinit rt::ProcessWide<RefPtr<UISegmentedControlAppearance>> proxy;
    return proxy.get([] { return make<UISegmentedControlAppearance>(); });
}

RefPtr<NSObject> UISegmentedControl::initWithFrame(CGRect frame)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(this, UIControl::classObject(), "initWithFrame:"_sel, frame);
    if (!self)
        return nullptr;
    // drawRect leaves the unselected segments unfilled, so what lies behind the control has to
    // show through.
    setOpaque(false);
    auto proxy = appearance(nullptr);
    // The map is copied but its dictionaries are shared, which is sound because the proxy stored
    // private copies and replaces an entry instead of changing it.
    m_attributes = proxy->attributes();
    m_tintColor = proxy->tintColor() ? proxy->tintColor() : UIColor::create(0, 0.478, 1, 1);
    return self;
}

RefPtr<NSObject> UISegmentedControl::initWithItems(NSObject* items)
{
    // Sent as a message, so a subclass's initWithFrame: runs and the appearance settings are in
    // place before the titles.
    auto self = msgSend<RefPtr<NSObject>>(this, "initWithFrame:"_sel, CGRectZero);
    if (!self)
        return nullptr;
    // The width counts 60 points a segment, whatever the text: three items make a frame of 180 by
    // 29. An item that is no string leaves a null title, which still takes up a segment. Without
    // an array the control has no segments and no width.
    if (auto* array = dynamicDowncast<NSArray>(items)) {
        for (auto& item : *array)
            m_titles.push_back(dynamicDowncast<NSString>(item.get()));
    }
    // As wide as its titles need, 29 points high.
    msgSend(this, "setFrame:"_sel, CGRectMake(0, 0, 60.0 * double(m_titles.size()), 29));
    return self;
}

RefPtr<NSString> UISegmentedControl::titleForSegmentAtIndex(NSUInteger index) const
{
    // Null stands both for an index past the end and for a segment without a string.
    return index < m_titles.size() ? m_titles[index] : nullptr;
}

void UISegmentedControl::setTitleForSegmentAtIndex(NSObject* title, NSUInteger index)
{
    // Replaces an existing title and never adds a segment; an index past the end changes no title.
    if (index < m_titles.size())
        m_titles[index] = dynamicDowncast<NSString>(title);
    setNeedsDisplay();
}

void UISegmentedControl::setSelectedSegmentIndex(NSInteger index)
{
    rt::assertIsMainThread();
    // Anything outside the segments becomes no selection: with three titles, 3 and -5 both store
    // -1. An index set before there are titles is therefore lost.
    m_selected = index >= 0 && size_t(index) < m_titles.size() ? index : UISegmentedControlNoSegment;
    setNeedsDisplay();
}

void UISegmentedControl::setSegmentedControlStyle(NSInteger style)
{
    m_style = style;
    setNeedsDisplay();
}

void UISegmentedControl::setTintColor(NSObject* color)
{
    // With a null tint drawRect draws nothing at all.
    m_tintColor = dynamicDowncast<UIColor>(color);
    setNeedsDisplay();
}

void UISegmentedControl::setTitleTextAttributesForState(NSObject* attributes, NSUInteger state)
{
    // Same rule as the appearance proxy, but for this control alone.
    if (auto* dictionary = dynamicDowncast<NSDictionary>(attributes))
        m_attributes[state] = dictionary->copy();
    else
        m_attributes.erase(state);
    setNeedsDisplay();
}

RefPtr<NSDictionary> UISegmentedControl::titleTextAttributesForState(NSUInteger state) const
{
    auto found = m_attributes.find(state);
    return found == m_attributes.end() ? nullptr : found->second;
}

CGRect UISegmentedControl::segmentFrame(NSUInteger index) const
{
    CGRect bounds = this->bounds();
    // Also keeps the division below from meeting zero titles. With three titles in 300 points,
    // index 2 gives x 200 and width 100.
    if (index >= m_titles.size())
        return CGRectZero;
    CGFloat width = bounds.size.width / double(m_titles.size());
    return {{bounds.origin.x + width * double(index), bounds.origin.y}, {width, bounds.size.height}};
}

NSInteger UISegmentedControl::segmentAtPoint(CGPoint point) const
{
    CGRect bounds = this->bounds();
    // Without titles the clamp below would have an upper bound of -1, under its lower bound, and a
    // zero width would divide by zero.
    if (m_titles.empty() || bounds.size.width <= 0)
        return UISegmentedControlNoSegment;
    // With three segments in 300 points, x 250 gives 2.5, so segment 2. The right edge gives 3 and
    // is clamped to 2; x -5 floors to -1 and is clamped to 0. The point's y is not looked at.
    double at = (point.x - bounds.origin.x) / bounds.size.width * double(m_titles.size());
    return std::clamp<NSInteger>(NSInteger(std::floor(at)), 0, NSInteger(m_titles.size()) - 1);
}

void UISegmentedControl::endTrackingWithTouch(NSObject* object, NSObject*)
{
    rt::assertIsMainThread();
    auto* touch = dynamicDowncast<UITouch>(object);
    if (!touch || !isWithinTrackingMargin(touch))
        return;
    NSInteger index = segmentAtPoint(touch->locationInView(this));
    // Lifting on the segment already selected sends no actions.
    if (index < 0 || index == m_selected)
        return;
    // A target's action may release the control while it is still sending. The selection is set
    // before the actions go out, so targets read the new index.
    RefPtr<UISegmentedControl> protect(this);
    msgSend(this, "setSelectedSegmentIndex:"_sel, index);
    msgSend(this, "sendActionsForControlEvents:"_sel, NSUInteger(UIControlEventValueChanged));
}

RefPtr<UIColor> UISegmentedControl::titleColorForState(NSUInteger state) const
{
    if (auto attributes = titleTextAttributesForState(state)) {
        // A recorded colour for this very state wins over the defaults below.
        if (auto color = attributes->get<UIColor>("NSColor"))
            return color;
    }
    // The platform's own: the tint on the normal segments, white on the selected one.
    return state == UIControlStateSelected ? UIColor::whiteColor(nullptr) : m_tintColor;
}

void UISegmentedControl::drawRect(CGRect rect)
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context || m_titles.empty() || !m_tintColor)
        return;
    cairo_t* cr = context->cairo();
    auto& tint = m_tintColor->components();
    // The layout comes from rect, taken as the control's whole area, not from the bounds as in
    // segmentFrame.
    CGFloat width = rect.size.width / double(m_titles.size());
    // The outline and the dividers in the tint, the selected segment filled with it.
    cairo_set_source_rgba(cr, tint.red, tint.green, tint.blue, tint.alpha);
    cairo_set_line_width(cr, 1);
    // A line one unit wide is centred on its path, so the half-unit inset keeps the outline inside
    // rect.
    cairo_rectangle(cr, rect.origin.x + 0.5, rect.origin.y + 0.5, rect.size.width - 1, rect.size.height - 1);
    cairo_stroke(cr);
    // Starts at 1 because a divider stands at the left edge of each segment but the first.
    for (size_t i = 1; i < m_titles.size(); ++i) {
        cairo_rectangle(cr, rect.origin.x + width * double(i), rect.origin.y, 1, rect.size.height);
        cairo_fill(cr);
    }
    // Filled before the titles are drawn, or it would cover the selected one.
    if (m_selected >= 0) {
        cairo_rectangle(
            cr, rect.origin.x + width * double(m_selected), rect.origin.y, width, rect.size.height);
        cairo_fill(cr);
    }
    auto font = UIFont::systemFont(13);
    for (size_t i = 0; i < m_titles.size(); ++i) {
        if (!m_titles[i])
            continue;
        bool selected = NSInteger(i) == m_selected;
        // Built anew for each title: only the colour comes from the recorded attributes, while the
        // font stays the 13-point system font.
        auto attributes = NSMutableDictionary::create();
        attributes->set("NSFont", font.get());
        attributes->set(
            "NSColor", titleColorForState(selected ? UIControlStateSelected : UIControlStateNormal).get());
        CGSize size = NSStringSizeWithAttributes(m_titles[i].get(), attributes.get());
        // Centres the text: 40 points wide in a segment of 100, it starts 30 in. Wider text runs
        // over both sides equally.
        CGRect box {{rect.origin.x + width * double(i) + (width - size.width) / 2,
                        rect.origin.y + (rect.size.height - size.height) / 2},
            size};
        NSStringDrawInRect(m_titles[i].get(), box, attributes.get());
    }
}

RefPtr<NSString> UISegmentedControl::description() const
{
    // Takes the class name from the object, so a subclass prints its own.
    std::string text = std::string("<") + object_getClassName(this) + describedProperties();
    text += "; selectedSegmentIndex = " + std::to_string(m_selected);
    return NSString::create(text + ">");
}
