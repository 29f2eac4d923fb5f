/*
 * Keeps a tree of views, their geometry and their pending work. Only the frame and the bounds
 * origin are stored, and the bounds size is the frame's, so setFrame and setBounds both resize the
 * autoresizing subviews and mark the view for layout when the size changes. Changes to the tree
 * mark the superview in the same way, and layoutIfNeeded later works off the marks from the top
 * down. Steps that subclasses may replace are sent as messages, while the upkeep of the tree uses
 * direct calls.
 */
#include "UIView.h"

#include <foundation/NSArray.h>
#include <foundation/NSString.h>
#include <runtime/MainThread.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "CALayer.h"
#include "UIColor.h"

VM_DEFINE_CLASS(UIView)

void UIView::registerClass(rt::ClassBuilder<UIView>& b)
{
    b.method<&UIView::init>("init");
    b.method<&UIView::initWithFrame>("initWithFrame:");
    b.method<&UIView::frame>("frame");
    b.method<&UIView::setFrame>("setFrame:");
    b.method<&UIView::bounds>("bounds");
    b.method<&UIView::setBounds>("setBounds:");
    b.method<&UIView::center>("center");
    b.method<&UIView::tag>("tag");
    b.method<&UIView::setTag>("setTag:");
    b.method<&UIView::superview>("superview");
    b.method<&UIView::subviews>("subviews");
    b.method<&UIView::addSubview>("addSubview:");
    b.method<&UIView::insertSubviewAtIndex>("insertSubview:atIndex:");
    b.method<&UIView::removeFromSuperview>("removeFromSuperview");
    b.method<&UIView::isDescendantOfView>("isDescendantOfView:");
    b.method<&UIView::viewWithTag>("viewWithTag:");
    b.method<&UIView::backgroundColor>("backgroundColor");
    b.method<&UIView::setBackgroundColor>("setBackgroundColor:");
    b.method<&UIView::isHidden>("isHidden");
    b.method<&UIView::setHidden>("setHidden:");
    b.method<&UIView::alpha>("alpha");
    b.method<&UIView::setAlpha>("setAlpha:");
    b.method<&UIView::isOpaque>("isOpaque");
    b.method<&UIView::setOpaque>("setOpaque:");
    b.method<&UIView::layer>("layer");
    b.method<&UIView::clipsToBounds>("clipsToBounds");
    b.method<&UIView::setClipsToBounds>("setClipsToBounds:");
    b.method<&UIView::autoresizingMask>("autoresizingMask");
    b.method<&UIView::setAutoresizingMask>("setAutoresizingMask:");
    b.method<&UIView::autoresizesSubviews>("autoresizesSubviews");
    b.method<&UIView::setAutoresizesSubviews>("setAutoresizesSubviews:");
    b.method<&UIView::setNeedsDisplay>("setNeedsDisplay");
    b.method<&UIView::setNeedsLayout>("setNeedsLayout");
    b.method<&UIView::layoutIfNeeded>("layoutIfNeeded");
    b.method<&UIView::layoutSubviews>("layoutSubviews");
    b.method<&UIView::drawRect>("drawRect:");
    b.method<&UIView::sizeThatFits>("sizeThatFits:");
    b.method<&UIView::sizeToFit>("sizeToFit");
    b.method<&UIView::intrinsicContentSize>("intrinsicContentSize");
    b.method<&UIView::description>("description");
    b.method<&UIView::recursiveDescription>("recursiveDescription");
}

UIView::~UIView()
{
    // A subview that someone else still holds outlives this view, and its plain back pointer would
    // dangle if it were not cleared.
    for (auto& subview : m_subviews)
        subview->m_superview = nullptr;
}

RefPtr<NSObject> UIView::init()
{
    rt::assertIsMainThread();
    // Passing through the message lets a subclass that overrides only initWithFrame: be set up by
    // init as well.
    return msgSend<RefPtr<NSObject>>(this, "initWithFrame:"_sel, CGRectZero);
}

RefPtr<NSObject> UIView::initWithFrame(CGRect frame)
{
    rt::assertIsMainThread();
    m_frame = frame;
    return this;
}

CGRect UIView::frame() const
{
    return m_frame;
}

void UIView::setFrame(CGRect frame)
{
    rt::assertIsMainThread();
    CGSize oldSize = m_frame.size;
    m_frame = frame;
    // A pure move changes nothing inside the view, so subviews and layout are left alone.
    if (oldSize != frame.size) {
        resizeSubviews(oldSize);
        m_needsLayout = true;
    }
}

void UIView::setBounds(CGRect bounds)
{
    rt::assertIsMainThread();
    CGSize oldSize = m_frame.size;
    m_boundsOrigin = bounds.origin;
    // The centre stays where it is.
    m_frame.origin.x += (oldSize.width - bounds.size.width) / 2;
    // With a frame of (10, 10; 100, 50) and new bounds of 60 by 30, the origin moves by 20 and 10
    // to (30, 20), and the centre stays at (60, 35). The old size must be read before this point.
    m_frame.origin.y += (oldSize.height - bounds.size.height) / 2;
    m_frame.size = bounds.size;
    if (oldSize != bounds.size) {
        resizeSubviews(oldSize);
        m_needsLayout = true;
    }
}

CGPoint UIView::center() const
{
    return {m_frame.origin.x + m_frame.size.width / 2, m_frame.origin.y + m_frame.size.height / 2};
}

namespace {

// Shares the change of the superview's length among the flexible parts of
// one axis, in proportion to their lengths (evenly when all are zero).
void resizeAxis(CGFloat& origin, CGFloat& length, CGFloat oldSuper, CGFloat newSuper, bool flexibleStart,
    bool flexibleLength, bool flexibleEnd)
{
    CGFloat delta = newSuper - oldSuper;
    int flexibleParts = flexibleStart + flexibleLength + flexibleEnd;
    if (!delta || !flexibleParts)
        return;
    CGFloat start = origin;
    // The far margin is not stored; it is what the old superview length leaves over, and it can be
    // negative when the view sticks out.
    CGFloat end = oldSuper - origin - length;
    CGFloat total = (flexibleStart ? start : 0) + (flexibleLength ? length : 0) + (flexibleEnd ? end : 0);
    auto share = [&](bool flexible, CGFloat part) -> CGFloat {
        if (!flexible)
            return 0;
        // With origin 20, length 30 and a superview growing from 100 to 200, a flexible start and
        // length total 50: the start gains 100 * 20 / 50 = 40 and the length 60, giving 60 and 90,
        // and the far margin stays 50. A total of zero or less is split evenly, which also avoids
        // dividing by zero.
        return total > 0 ? delta * part / total : delta / flexibleParts;
    };
    // The share of a flexible far margin needs no storing: it is the part of the change not added
    // to origin or length.
    origin += share(flexibleStart, start);
    length += share(flexibleLength, length);
}

} // namespace

void UIView::resizeSubviews(CGSize oldSize)
{
    if (!m_autoresizesSubviews)
        return;
    // The loop runs over a copy because setFrame: is a message, and an override may add or remove
    // subviews meanwhile. The frame of this view must already hold the new size; only the old one
    // is passed in.
    auto subviews = m_subviews;
    for (auto& subview : subviews) {
        NSUInteger mask = subview->m_autoresizingMask;
        // Without flexible parts the subview keeps its frame, measured from the top left corner.
        if (!mask)
            continue;
        CGRect frame = msgSend<CGRect>(subview, "frame"_sel);
        resizeAxis(frame.origin.x, frame.size.width, oldSize.width, m_frame.size.width,
            mask & UIViewAutoresizingFlexibleLeftMargin, mask & UIViewAutoresizingFlexibleWidth,
            mask & UIViewAutoresizingFlexibleRightMargin);
        resizeAxis(frame.origin.y, frame.size.height, oldSize.height, m_frame.size.height,
            mask & UIViewAutoresizingFlexibleTopMargin, mask & UIViewAutoresizingFlexibleHeight,
            mask & UIViewAutoresizingFlexibleBottomMargin);
        msgSend(subview, "setFrame:"_sel, frame);
    }
}

RefPtr<NSArray> UIView::subviews() const
{
    NSArray::Objects objects(m_subviews.begin(), m_subviews.end());
    return NSArray::create(std::move(objects));
}

void UIView::addSubview(NSObject* view)
{
    rt::assertIsMainThread();
    insertSubviewAtIndex(view, NSInteger(m_subviews.size()));
}

void UIView::insertSubviewAtIndex(NSObject* object, NSInteger index)
{
    rt::assertIsMainThread();
    // This reference keeps the view alive while it is taken out of its former superview, which may
    // hold the last other one.
    RefPtr<UIView> view = dynamic_cast<UIView*>(object);
    // Refusing a view that is this one or an ancestor of it keeps the tree free of cycles, which
    // would make the recursive walks for layout and description endless.
    if (!view || view == this || isDescendantOfView(view.get()))
        return;
    view->removeFromSuperview();
    // The index is clamped after the removal, since the view may have been in this very list.
    // Adding the first of 3 subviews again asks for index 3, finds 2 left and puts it at 2, the
    // front.
    index = std::clamp<NSInteger>(index, 0, NSInteger(m_subviews.size()));
    m_subviews.insert(m_subviews.begin() + index, view);
    view->m_superview = this;
    m_needsLayout = true;
}

void UIView::removeFromSuperview()
{
    rt::assertIsMainThread();
    if (!m_superview)
        return;
    // Erasing the list entry may drop the last reference to this view, and the members are still
    // used below.
    RefPtr<UIView> protect(this);
    auto& siblings = m_superview->m_subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), protect), siblings.end());
    m_superview->m_needsLayout = true;
    m_superview = nullptr;
}

bool UIView::isDescendantOfView(NSObject* object) const
{
    // The walk starts at the view itself, so a view counts as its own descendant.
    for (const UIView* view = this; view; view = view->m_superview) {
        if (view == object)
            return true;
    }
    return false;
}

RefPtr<UIView> UIView::viewWithTag(NSInteger tag) const
{
    // The view itself is tested before its subviews; tags start at 0, so looking for 0 finds the
    // first view never given another tag.
    if (m_tag == tag)
        return const_cast<UIView*>(this);
    for (auto& subview : m_subviews) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

void UIView::setBackgroundColor(NSObject* color)
{
    rt::assertIsMainThread();
    // Null or an object that is not a colour removes the background.
    m_backgroundColor = dynamic_cast<UIColor*>(color);
}

void UIView::setAlpha(CGFloat alpha)
{
    rt::assertIsMainThread();
    // NaN is dealt with first because clamping would let it through: its comparisons are all
    // false.
    m_alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
}

RefPtr<CALayer> UIView::layer()
{
    // The layer is made on first request and then kept, so later calls return the same one.
    if (!m_layer)
        m_layer = CALayer::create(this);
    return m_layer;
}

void UIView::setBorderWidth(CGFloat width)
{
    // NaN and infinity both become 0, which means no border.
    m_borderWidth = std::isfinite(width) ? std::max(0.0, width) : 0;
}

void UIView::setCornerRadius(CGFloat radius)
{
    m_cornerRadius = std::max(0.0, radius);
}

void UIView::setNeedsDisplay()
{
    rt::assertIsMainThread();
    m_needsDisplay = true;
}

void UIView::layoutIfNeeded()
{
    rt::assertIsMainThread();
    if (m_needsLayout) {
        // The mark is cleared before the message, so that a setNeedsLayout sent from within
        // layoutSubviews survives for the next pass.
        m_needsLayout = false;
        msgSend(this, "layoutSubviews"_sel);
    }
    // Copied after this view's own layout, so subviews added there are included, while changes
    // made during the loop do not disturb it. The walk goes down even when this view needed no
    // layout, as a deeper one may.
    auto subviews = m_subviews;
    for (auto& subview : subviews)
        msgSend(subview, "layoutIfNeeded"_sel);
}

void UIView::layoutSubviews()
{
}

void UIView::drawRect(CGRect)
{
}

CGSize UIView::sizeThatFits(CGSize) const
{
    return m_frame.size;
}

void UIView::sizeToFit()
{
    rt::assertIsMainThread();
    // Both steps are messages, so an overridden sizeThatFits: decides the size; the default
    // answers the current size and changes nothing.
    CGSize size = msgSend<CGSize>(this, "sizeThatFits:"_sel, m_frame.size);
    msgSend(this, "setFrame:"_sel, CGRect {m_frame.origin, size});
}

CGSize UIView::intrinsicContentSize() const
{
    return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
}

std::string UIViewFormatNumber(CGFloat value)
{
    // Negative zero compares equal to 0 as well, so it is written "0" and not "-0".
    if (value == 0)
        return "0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string UIView::describedProperties() const
{
    auto number = UIViewFormatNumber;
    std::string text = "; frame = (" + number(m_frame.origin.x) + " " + number(m_frame.origin.y) + "; "
        + number(m_frame.size.width) + " " + number(m_frame.size.height) + ")";
    if (m_boundsOrigin != CGPointZero)
        text += "; bounds origin = (" + number(m_boundsOrigin.x) + " " + number(m_boundsOrigin.y) + ")";
    if (m_tag)
        text += "; tag = " + std::to_string(m_tag);
    if (m_hidden)
        text += "; hidden = YES";
    if (m_alpha != 1)
        text += "; alpha = " + number(m_alpha);
    if (m_clipsToBounds)
        text += "; clipsToBounds = YES";
    if (m_cornerRadius)
        text += "; cornerRadius = " + number(m_cornerRadius);
    if (m_borderWidth)
        text += "; borderWidth = " + number(m_borderWidth);
    if (m_autoresizingMask)
        text += "; autoresize = " + std::to_string(m_autoresizingMask);
    if (m_backgroundColor) {
        auto& c = m_backgroundColor->components();
        text += "; backgroundColor = (" + number(c.red) + " " + number(c.green) + " " + number(c.blue) + " "
            + number(c.alpha) + ")";
    }
    return text;
}

RefPtr<NSString> UIView::description() const
{
    return NSString::create(std::string("<") + object_getClassName(this) + describedProperties() + ">");
}

namespace {

void describeTree(const UIView* view, const std::string& indent, std::string& out)
{
    // Each view is asked by message, so a subclass's own description appears in the tree; a null
    // answer leaves just the indent on its line.
    auto line = msgSend<RefPtr<NSString>>(view, "description"_sel);
    out += indent + (line ? line->utf8() : std::string()) + "\n";
    for (auto& subview : view->subviewList())
        describeTree(subview.get(), indent + "   | ", out);
}

} // namespace

RefPtr<NSString> UIView::recursiveDescription() const
{
    std::string out;
    describeTree(this, "", out);
    return NSString::create(std::move(out));
}
