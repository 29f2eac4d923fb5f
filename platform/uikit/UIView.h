#pragma once

// Views: a rectangle in its superview (frame) with its own coordinate space
// (bounds), a tag, subviews in back-to-front order, a background colour,
// visibility, transparency, clipping and autoresizing. Drawing and layout are
// asked for (setNeedsDisplay, setNeedsLayout) and done later by the
// renderer, which sends layoutSubviews and drawRect: as messages so that
// subclasses and hooks see them. The superview reference is weak: a view
// owns its subviews.
//
// Touches find their view by hit-testing (hitTest:withEvent:, sent as a
// message down the tree): a hidden view, one whose userInteractionEnabled is
// NO or whose alpha is below 0.01 is skipped with all its subviews; a point
// outside a view's bounds (pointInside:withEvent:) never reaches its
// subviews, even those drawn outside it; subviews are asked front-most first,
// and the deepest view that contains the point is the one touched. As a
// responder a view passes what it does not handle to its view controller,
// when it is one's view, else to its superview. Views have no transforms, so
// converting a point between two views adds up the frame origins and bounds
// origins on the way; a window's frame places it on the screen.

#include <runtime/ClassBuilder.h>
#include <runtime/WeakPtr.h>

#include <foundation/FoundationTypes.h>

#include <string>
#include <vector>

#include "CALayer.h"
#include "CGGeometry.h"
#include "UIColor.h"
#include "UIGestureRecognizer.h"
#include "UIResponder.h"

class NSArray;
class NSString;
class UIWindow;

enum UIViewAutoresizing : NSUInteger {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleRightMargin = 1 << 2,
    UIViewAutoresizingFlexibleTopMargin = 1 << 3,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;

class UIView : public UIResponder {
    VM_DECLARE_CLASS(UIView, UIResponder)
public:
    RefPtr<NSObject> init();
    RefPtr<NSObject> initWithFrame(CGRect);

    CGRect frame() const;
    void setFrame(CGRect);
    CGRect bounds() const { return {m_boundsOrigin, m_frame.size}; }
    void setBounds(CGRect);
    CGPoint center() const;
    NSInteger tag() const { return m_tag; }
    void setTag(NSInteger tag) { m_tag = tag; }

    RefPtr<UIView> superview() const { return m_superview; }
    UIView* superviewPointer() const { return m_superview; }
    RefPtr<NSArray> subviews() const;
    const std::vector<RefPtr<UIView>>& subviewList() const { return m_subviews; }
    // Adding a view moves it from its former superview; a view cannot be
    // added to itself or below itself.
    void addSubview(NSObject* view);
    void insertSubviewAtIndex(NSObject* view, NSInteger index);
    void removeFromSuperview();
    bool isDescendantOfView(NSObject* view) const;
    // This view or the first of its descendants (depth first) with the tag.
    RefPtr<UIView> viewWithTag(NSInteger) const;

    RefPtr<UIColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(NSObject* color);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    CGFloat alpha() const { return m_alpha; }
    // Brought into 0...1.
    void setAlpha(CGFloat);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    RefPtr<CALayer> layer();
    // The layer's corner radius: the background and, when clipping, the
    // content are rounded.
    CGFloat cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(CGFloat);
    // A line drawn inside the edge of the background's outline, over the
    // view's content and under its subviews; none while the width is 0.
    CGFloat borderWidth() const { return m_borderWidth; }
    void setBorderWidth(CGFloat);
    const ::CGColor& borderColor() const { return m_borderColor; }
    void setBorderColor(const ::CGColor& color) { m_borderColor = color; }
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips) { m_clipsToBounds = clips; }
    NSUInteger autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(NSUInteger mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool autoresizes) { m_autoresizesSubviews = autoresizes; }

    // Hit-testing and coordinates. A nil view in a conversion is the screen.
    RefPtr<UIView> hitTestWithEvent(CGPoint, NSObject* event);
    bool pointInsideWithEvent(CGPoint point, NSObject*) const { return CGRectContainsPoint(bounds(), point); }
    CGPoint convertPointToView(CGPoint, NSObject* view) const;
    CGPoint convertPointFromView(CGPoint, NSObject* view) const;
    CGRect convertRectToView(CGRect, NSObject* view) const;
    CGRect convertRectFromView(CGRect, NSObject* view) const;
    // The window at the root of the view's tree, or nil.
    RefPtr<UIWindow> window() const;

    // A view's controller when it is the controller's view (held weakly).
    RefPtr<NSObject> viewController() const { return m_viewController.get(); }
    void setViewController(NSObject* controller) { m_viewController = controller; }
    RefPtr<NSObject> nextResponder() const;

    void addGestureRecognizer(NSObject* recognizer);
    void removeGestureRecognizer(NSObject* recognizer);
    RefPtr<NSArray> gestureRecognizers() const;
    const std::vector<RefPtr<UIGestureRecognizer>>& gestureRecognizerList() const
    {
        return m_gestureRecognizers;
    }
    // Asked of the touched view before a recogniser takes its touch.
    bool gestureRecognizerShouldBegin(NSObject* recognizer) const;

    void setNeedsDisplay();
    bool needsDisplay() const { return m_needsDisplay; }
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    // Sends layoutSubviews to every view of the tree that needs a layout; a
    // part of the tree where nothing asked for one is not walked.
    void layoutIfNeeded();
    void layoutSubviews();
    void drawRect(CGRect);

    CGSize sizeThatFits(CGSize) const;
    void sizeToFit();
    CGSize intrinsicContentSize() const;

    // "<Class; frame = (x y; w h); ...>" with the properties that differ from
    // a fresh view's, and the tree of them, indented, as the platform's
    // recursive description lists it.
    RefPtr<NSString> description() const;
    RefPtr<NSString> recursiveDescription() const;

    // For the renderer: the drawing asked for has been done.
    void didDisplay() { m_needsDisplay = false; }

protected:
    UIView() = default;
    ~UIView() override;

    // Text of the properties described, each "; name = value".
    std::string describedProperties() const;

private:
    // Hidden, turned off for touches or all but transparent.
    bool ignoresTouches() const { return m_hidden || !m_userInteractionEnabled || m_alpha < 0.01; }
    CGPoint offsetTo(const NSObject*) const;
    void resizeSubviews(CGSize oldSize);
    // Tells the views above that something below them needs a layout.
    void noteLayoutBelow();

    CGRect m_frame {};
    CGPoint m_boundsOrigin {};
    NSInteger m_tag {0};
    UIView* m_superview {nullptr};
    std::vector<RefPtr<UIView>> m_subviews;
    RefPtr<UIColor> m_backgroundColor;
    bool m_hidden {false};
    bool m_userInteractionEnabled {true};
    CGFloat m_alpha {1};
    bool m_opaque {true};
    bool m_clipsToBounds {false};
    CGFloat m_cornerRadius {0};
    CGFloat m_borderWidth {0};
    ::CGColor m_borderColor {0, 0, 0, 1};
    RefPtr<CALayer> m_layer;
    WeakPtr<NSObject> m_viewController;
    std::vector<RefPtr<UIGestureRecognizer>> m_gestureRecognizers;
    NSUInteger m_autoresizingMask {UIViewAutoresizingNone};
    bool m_autoresizesSubviews {true};
    bool m_needsDisplay {true};
    bool m_needsLayout {true};
    bool m_layoutNeededBelow {false};
};

// Shortest text that reads back as the same number ("12.5", "0", "-3").
std::string UIViewFormatNumber(CGFloat);

// A view of the class made as the platform makes one: alloc, then
// initWithFrame:, both sent as messages.
template <typename T = UIView> RefPtr<T> makeView(CGRect frame = {})
{
    auto allocated = msgSend<RefPtr<NSObject>>(T::classObject(), "alloc"_sel);
    return dynamicDowncast<T>(msgSend<RefPtr<NSObject>>(allocated, "initWithFrame:"_sel, frame));
}
