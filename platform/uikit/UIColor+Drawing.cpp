/*
 * Adds drawing messages to the colour class through a category, whose handlers forward to plain
 * functions that C++ code can call directly.
 */
#include "UIColor+Drawing.h"

#include <runtime/ClassBuilder.h>

#include "UIColor.h"
#include "UIGraphics.h"

RefPtr<UIColor> UIColorLightGray()
{
    return UIColor::create(2.0 / 3, 2.0 / 3, 2.0 / 3, 1);
}

void UIColorSet(const UIColor* color)
{
    // Without a current context or a colour, the fill colour stays as it was.
    if (CGContextRef context = UIGraphicsGetCurrentContext(); context && color)
        CGContextSetFillColorWithColor(context, color->CGColor());
}

namespace {

RefPtr<UIColor> lightGrayColorMessage(Class, SEL)
{
    return UIColorLightGray();
}

void setMessage(UIColor* self, SEL)
{
    UIColorSet(self);
}

// Nothing strokes yet, so the stroke colour is not kept.
void setStrokeMessage(UIColor*, SEL)
{
}

// The constant exists only so that its initialiser adds the category during static initialisation.
[[maybe_unused]] const bool s_categoryAdded = rt::addCategory<UIColor>([](rt::ClassBuilder<UIColor>& b) {
    b.classImplementation<&lightGrayColorMessage>("lightGrayColor");
    b.implementation<&setMessage>("set");
    b.implementation<&setMessage>("setFill");
    b.implementation<&setStrokeMessage>("setStroke");
});

} // namespace
