#include "UIView.h"

#include <foundation/NSArray.h>
#include <foundation/NSString.h>
#include <runtime/MainThread.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "CALayer.h"
#include "UIColor.h"
#include "UIControl.h"
#include "UIGestureRecognizer.h"
#include "UIWindow.h"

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
    b.method<&UIView::isUserInteractionEnabled>("isUserInteractionEnabled");
    b.method<&UIView::setUserInteractionEnabled>("setUserInteractionEnabled:");
    b.method<&UIView::clipsToBounds>("clipsToBounds");
    b.method<&UIView::setClipsToBounds>("setClipsToBounds:");
    b.method<&UIView::autoresizingMask>("autoresizingMask");
    b.method<&UIView::setAutoresizingMask>("setAutoresizingMask:");
    b.method<&UIView::autoresizesSubviews>("autoresizesSubviews");
    b.method<&UIView::setAutoresizesSubviews>("setAutoresizesSubviews:");
    b.method<&UIView::hitTestWithEvent>("hitTest:withEvent:");
    b.method<&UIView::pointInsideWithEvent>("pointInside:withEvent:");
    b.method<&UIView::convertPointToView>("convertPoint:toView:");
    b.method<&UIView::convertPointFromView>("convertPoint:fromView:");
    b.method<&UIView::convertRectToView>("convertRect:toView:");
    b.method<&UIView::convertRectFromView>("convertRect:fromView:");
    b.method<&UIView::window>("window");
    b.method<&UIView::nextResponder>("nextResponder");
    b.method<&UIView::addGestureRecognizer>("addGestureRecognizer:");
    b.method<&UIView::removeGestureRecognizer>("removeGestureRecognizer:");
    b.method<&UIView::gestureRecognizers>("gestureRecognizers");
    b.method<&UIView::gestureRecognizerShouldBegin>("gestureRecognizerShouldBegin:");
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
    if (oldSize != frame.size) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
}

void UIView::setBounds(CGRect bounds)
{
    rt::assertIsMainThread();
    CGSize oldSize = m_frame.size;
    m_boundsOrigin = bounds.origin;
    // The centre stays where it is.
    m_frame.origin.x += (oldSize.width - bounds.size.width) / 2;
    m_frame.origin.y += (oldSize.height - bounds.size.height) / 2;
    m_frame.size = bounds.size;
    if (oldSize != bounds.size) {
        resizeSubviews(oldSize);
        setNeedsLayout();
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
    RefPtr<UIView> view = dynamicDowncast<UIView>(object);
    if (!view || view == this || isDescendantOfView(view.get()))
        return;
    view->removeFromSuperview();
    index = std::clamp<NSInteger>(index, 0, NSInteger(m_subviews.size()));
    m_subviews.insert(m_subviews.begin() + index, view);
    view->m_superview = this;
    setNeedsLayout();
}

void UIView::removeFromSuperview()
{
    rt::assertIsMainThread();
    if (!m_superview)
        return;
    RefPtr<UIView> protect(this);
    auto& siblings = m_superview->m_subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), protect), siblings.end());
    m_superview->setNeedsLayout();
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

namespace {

IMP ownHitTest()
{
    return reinterpret_cast<IMP>(
        &rt::MethodThunk<decltype(&UIView::hitTestWithEvent), &UIView::hitTestWithEvent>::call);
}

IMP controlHitTest()
{
    return reinterpret_cast<IMP>(
        &rt::MethodThunk<decltype(&UIControl::hitTestWithEvent), &UIControl::hitTestWithEvent>::call);
}

IMP ownPointInside()
{
    return reinterpret_cast<IMP>(
        &rt::MethodThunk<decltype(&UIView::pointInsideWithEvent), &UIView::pointInsideWithEvent>::call);
}

// How a class answers hitTest:withEvent: and pointInside:withEvent:, as its
// method cache tells: with these very methods (nothing overrides or hooks
// them), with a control's hit test (which refuses a disabled control and is
// otherwise the view's), or otherwise.
struct HitTesting {
    bool ownPointInside {false};
    bool viewHitTest {false};
    bool controlHitTest {false};
};

HitTesting hitTestingOf(Class cls)
{
    HitTesting answer;
    answer.ownPointInside = rt::implementationOf(cls, "pointInside:withEvent:"_sel) == ownPointInside();
    IMP hitTest = rt::implementationOf(cls, "hitTest:withEvent:"_sel);
    answer.viewHitTest = hitTest == ownHitTest();
    answer.controlHitTest = hitTest == controlHitTest();
    return answer;
}

// The answers for the classes met lately, each with the method cache it was
// read through: a method added or an implementation replaced (a hook, an
// override) puts a new cache in place, and the class is asked again. A
// replaced cache is never freed, so its address is never another's. Hit
// tests run on the main thread only.
struct HitTestingMemo {
    Class cls {nullptr};
    const rt::MethodCache* cache {nullptr};
    HitTesting answer;
};

// Two ways in each of 64 sets, so that the few classes a hit test meets do
// not keep turning one another out.
struct HitTestingSet {
    HitTestingMemo ways[2];
};
constinit HitTestingSet hitTestingSets[64];

[[gnu::noinline]] const HitTesting& remember(HitTestingSet& set, Class cls)
{
    set.ways[1] = set.ways[0];
    auto& memo = set.ways[0];
    // The platform's hit test messages every view it passes, which
    // initialises a class that has had no message yet; only an initialised
    // class is cached.
    rt::initializeClass(cls);
    HitTesting answer = hitTestingOf(cls);
    // Read after the lookups, which have filled it, unless the class is still
    // in its +initialize: the empty cache is every such class's and keys nothing.
    const rt::MethodCache* cache = cls->methodCache.load(std::memory_order_acquire);
    memo = {cache == rt::emptyMethodCache() ? nullptr : cls, cache, answer};
    return memo.answer;
}

inline const HitTesting& hitTestingOf(const UIView& view)
{
    Class cls = view.isa();
    auto& set = hitTestingSets[(reinterpret_cast<uintptr_t>(cls) * 0x9E3779B97F4A7C15ull) >> 58];
    const rt::MethodCache* cache = cls->methodCache.load(std::memory_order_acquire);
    for (auto& memo : set.ways) {
        if (memo.cls == cls && memo.cache == cache)
            return memo.answer;
    }
    return remember(set, cls);
}

// Whether the view's hit test is known without sending it.
bool hitTestsAsUIView(const UIView& view)
{
    auto& testing = hitTestingOf(view);
    if (!testing.ownPointInside)
        return false;
    return testing.viewHitTest || (testing.controlHitTest && static_cast<const UIControl&>(view).isEnabled());
}

} // namespace

// A view hidden, turned off for touches or all but transparent is passed
// over with its subviews; a point outside the bounds reaches no subview.
RefPtr<UIView> UIView::hitTestWithEvent(CGPoint point, NSObject* event)
{
    rt::assertIsMainThread();
    if (ignoresTouches())
        return nullptr;
    bool inside = hitTestingOf(*this).ownPointInside
        ? pointInsideWithEvent(point, event)
        : msgSend<bool>(this, "pointInside:withEvent:"_sel, point, event);
    if (!inside)
        return nullptr;
    // Front-most first; by index, so that a subview's own hit test that
    // changes the list reads it as it is then.
    for (size_t index = m_subviews.size(); index-- > 0;) {
        if (index >= m_subviews.size())
            continue;
        UIView* subview = m_subviews[index].get();
        CGPoint inSubview {point.x - subview->m_frame.origin.x + subview->m_boundsOrigin.x,
            point.y - subview->m_frame.origin.y + subview->m_boundsOrigin.y};
        // A subview that hit-tests as a view does is asked without a
        // message, and passed over when it would answer nil (most are,
        // being beside the point). That runs nothing that could change the
        // tree, so the views on the way need no protection.
        if (hitTestsAsUIView(*subview)) {
            if (subview->ignoresTouches() || !subview->pointInsideWithEvent(inSubview, event))
                continue;
            if (auto hit = subview->hitTestWithEvent(inSubview, event))
                return hit;
            continue;
        }
        // Another hit test may change the tree: the views from this one up
        // stay alive through it, whatever it removes.
        std::vector<RefPtr<UIView>> protect;
        for (UIView* view = subview; view; view = view->m_superview)
            protect.emplace_back(view);
        if (auto hit = msgSend<RefPtr<UIView>>(subview, "hitTest:withEvent:"_sel, inSubview, event))
            return hit;
    }
    return this;
}

// Where this view's origin lies in the view given (nil: on the screen, or
// in whatever holds its root): up to the view when it is an ancestor, else
// up to the root, less where the view's own origin lies there.
CGPoint UIView::offsetTo(const NSObject* to) const
{
    auto* target = dynamicDowncast<const UIView>(to);
    CGPoint origin {};
    const UIView* view = this;
    for (; view && view != target; view = view->m_superview) {
        origin.x += view->m_frame.origin.x - view->m_boundsOrigin.x;
        origin.y += view->m_frame.origin.y - view->m_boundsOrigin.y;
    }
    if (view == target)
        return origin;
    for (view = target; view; view = view->m_superview) {
        origin.x -= view->m_frame.origin.x - view->m_boundsOrigin.x;
        origin.y -= view->m_frame.origin.y - view->m_boundsOrigin.y;
    }
    return origin;
}

CGPoint UIView::convertPointToView(CGPoint point, NSObject* view) const
{
    CGPoint offset = offsetTo(view);
    return {point.x + offset.x, point.y + offset.y};
}

CGPoint UIView::convertPointFromView(CGPoint point, NSObject* view) const
{
    CGPoint offset = offsetTo(view);
    return {point.x - offset.x, point.y - offset.y};
}

CGRect UIView::convertRectToView(CGRect rect, NSObject* view) const
{
    return {convertPointToView(rect.origin, view), rect.size};
}

CGRect UIView::convertRectFromView(CGRect rect, NSObject* view) const
{
    return {convertPointFromView(rect.origin, view), rect.size};
}

RefPtr<UIWindow> UIView::window() const
{
    const UIView* root = this;
    while (root->m_superview)
        root = root->m_superview;
    return dynamicDowncast<UIWindow>(RefPtr<UIView>(const_cast<UIView*>(root)));
}

RefPtr<NSObject> UIView::nextResponder() const
{
    if (auto controller = m_viewController.get())
        return controller;
    return superview();
}

void UIView::addGestureRecognizer(NSObject* object)
{
    rt::assertIsMainThread();
    RefPtr<UIGestureRecognizer> recognizer = dynamicDowncast<UIGestureRecognizer>(object);
    if (!recognizer)
        return;
    if (auto former = recognizer->view())
        former->removeGestureRecognizer(recognizer.get());
    m_gestureRecognizers.push_back(recognizer);
    recognizer->setView(this);
}

void UIView::removeGestureRecognizer(NSObject* object)
{
    rt::assertIsMainThread();
    auto found = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(),
        [&](const RefPtr<UIGestureRecognizer>& recognizer) { return recognizer.get() == object; });
    if (found == m_gestureRecognizers.end())
        return;
    (*found)->setView(nullptr);
    m_gestureRecognizers.erase(found);
}

RefPtr<NSArray> UIView::gestureRecognizers() const
{
    return NSArray::create(NSArray::Objects(m_gestureRecognizers.begin(), m_gestureRecognizers.end()));
}

bool UIView::gestureRecognizerShouldBegin(NSObject*) const
{
    return true;
}

void UIView::setBackgroundColor(NSObject* color)
{
    rt::assertIsMainThread();
    m_backgroundColor = dynamicDowncast<UIColor>(color);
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

void UIView::setNeedsLayout()
{
    m_needsLayout = true;
    noteLayoutBelow();
}

void UIView::noteLayoutBelow()
{
    for (UIView* above = m_superview; above && !above->m_layoutNeededBelow; above = above->m_superview)
        above->m_layoutNeededBelow = true;
}

void UIView::layoutIfNeeded()
{
    rt::assertIsMainThread();
    if (!m_needsLayout && !m_layoutNeededBelow)
        return;
    // Cleared first: what asks for a layout while this one runs asks again.
    m_layoutNeededBelow = false;
    if (m_needsLayout) {
        m_needsLayout = false;
        msgSend(this, "layoutSubviews"_sel);
    }
    // By index: a layout that changes the list is read as it is then. The
    // pass goes down the layers, as the platform's does, without sending each
    // view layoutIfNeeded; only layoutSubviews is a message.
    for (size_t index = 0; index < m_subviews.size(); ++index) {
        if (!m_subviews[index]->m_needsLayout && !m_subviews[index]->m_layoutNeededBelow)
            continue;
        RefPtr<UIView> subview = m_subviews[index];
        subview->layoutIfNeeded();
    }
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
