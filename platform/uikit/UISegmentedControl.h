#pragma once

// A row of segments with titles, one of them selected (-1: none), in equal
// widths. Setting the selection in code sends nothing; a finger that lifts on
// another segment (within the control's tracking margin) selects it and
// sends the value-changed actions. Title text attributes
// (the foreground colour) are kept per state, normal (0) and selected (4).
//
// The class's appearance proxy (+appearance) records settings that every
// segmented control made afterwards starts with, as the platform's
// appearance proxies do.

#include <foundation/NSArray.h>
#include <foundation/NSDictionary.h>

#include <map>

#include "UIColor.h"
#include "UIControl.h"

enum UISegmentedControlStyle : NSInteger {
    UISegmentedControlStylePlain = 0,
    UISegmentedControlStyleBordered = 1,
    UISegmentedControlStyleBar = 2,
};

inline constexpr NSInteger UISegmentedControlNoSegment = -1;

// What the appearance proxy records.
class UISegmentedControlAppearance : public NSObject {
    VM_DECLARE_CLASS(UISegmentedControlAppearance, NSObject)
public:
    void setTitleTextAttributesForState(NSObject* attributes, NSUInteger state);
    RefPtr<NSDictionary> titleTextAttributesForState(NSUInteger state) const;
    void setTintColor(NSObject* color);
    RefPtr<UIColor> tintColor() const { return m_tintColor; }

    const std::map<NSUInteger, RefPtr<NSDictionary>>& attributes() const { return m_attributes; }

protected:
    UISegmentedControlAppearance() = default;

private:
    std::map<NSUInteger, RefPtr<NSDictionary>> m_attributes;
    RefPtr<UIColor> m_tintColor;
};

class UISegmentedControl : public UIControl {
    VM_DECLARE_CLASS(UISegmentedControl, UIControl)
public:
    static RefPtr<UISegmentedControlAppearance> appearance(Class);

    RefPtr<NSObject> initWithFrame(CGRect);
    RefPtr<NSObject> initWithItems(NSObject* items);

    NSUInteger numberOfSegments() const { return m_titles.size(); }
    RefPtr<NSString> titleForSegmentAtIndex(NSUInteger) const;
    void setTitleForSegmentAtIndex(NSObject* title, NSUInteger index);
    NSInteger selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(NSInteger);
    NSInteger segmentedControlStyle() const { return m_style; }
    void setSegmentedControlStyle(NSInteger style);
    RefPtr<UIColor> tintColor() const { return m_tintColor; }
    void setTintColor(NSObject* color);
    void setTitleTextAttributesForState(NSObject* attributes, NSUInteger state);
    RefPtr<NSDictionary> titleTextAttributesForState(NSUInteger state) const;

    // Where a segment lies in the control's bounds; the segment at a point
    // (-1: none), with x taken within the bounds.
    CGRect segmentFrame(NSUInteger index) const;
    NSInteger segmentAtPoint(CGPoint) const;
    void endTrackingWithTouch(NSObject* touch, NSObject* event);

    void drawRect(CGRect);
    RefPtr<NSString> description() const;

protected:
    UISegmentedControl() = default;

private:
    RefPtr<UIColor> titleColorForState(NSUInteger state) const;

    std::vector<RefPtr<NSString>> m_titles;
    NSInteger m_selected {UISegmentedControlNoSegment};
    NSInteger m_style {UISegmentedControlStylePlain};
    RefPtr<UIColor> m_tintColor;
    std::map<NSUInteger, RefPtr<NSDictionary>> m_attributes;
};
