#pragma once

// Colours in the device's RGB space; components outside 0...1 (or not
// numbers) are brought into it.

#include <runtime/ClassBuilder.h>

#include "CGColor.h"
#include "CGGeometry.h"

class UIColor : public NSObject {
    VM_DECLARE_CLASS(UIColor, NSObject)
public:
    static Ref<UIColor> create(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static RefPtr<UIColor> colorWithRed(Class, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static RefPtr<UIColor> whiteColor(Class);
    static RefPtr<UIColor> blackColor(Class);
    static RefPtr<UIColor> redColor(Class);
    static RefPtr<UIColor> clearColor(Class);

    // getRed:green:blue:alpha:; null slots are skipped.
    bool getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const;
    // The pointer leads into this object, so it is valid only while the caller keeps the colour
    // alive.
    CGColorRef CGColor() const { return &m_color; }
    const ::CGColor& components() const { return m_color; }

    // Goes with hash(): colours that compare equal must also hash alike.
    bool isEqual(const NSObject*) const override;
    size_t hash() const override;

protected:
    UIColor() = default;
    explicit UIColor(::CGColor color)
        : m_color(color)
    {
    }

private:
    ::CGColor m_color;
};
