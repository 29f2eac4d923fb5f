#include "UIColor.h"

#include <algorithm>
#include <cmath>

VM_DEFINE_CLASS(UIColor)

void UIColor::registerClass(rt::ClassBuilder<UIColor>& b)
{
    b.classMethod<&UIColor::colorWithRed>("colorWithRed:green:blue:alpha:");
    b.classMethod<&UIColor::whiteColor>("whiteColor");
    b.classMethod<&UIColor::blackColor>("blackColor");
    b.classMethod<&UIColor::redColor>("redColor");
    b.classMethod<&UIColor::clearColor>("clearColor");
    b.method<&UIColor::getRed>("getRed:green:blue:alpha:");
    b.method<&UIColor::CGColor>("CGColor");
}

namespace {

double clamped(double component)
{
    // NaN is tested first because clamp would hand it back unchanged. Otherwise 1.5 becomes 1 and
    // -0.2 becomes 0.
    return std::isnan(component) ? 0 : std::clamp(component, 0.0, 1.0);
}

} // namespace

Ref<UIColor> UIColor::create(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return makeRef<UIColor>(::CGColor {clamped(red), clamped(green), clamped(blue), clamped(alpha)});
}

RefPtr<UIColor> UIColor::colorWithRed(Class, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return create(red, green, blue, alpha);
}

RefPtr<UIColor> UIColor::whiteColor(Class)
{
    return create(1, 1, 1, 1);
}

RefPtr<UIColor> UIColor::blackColor(Class)
{
    return create(0, 0, 0, 1);
}

RefPtr<UIColor> UIColor::redColor(Class)
{
    return create(1, 0, 0, 1);
}

RefPtr<UIColor> UIColor::clearColor(Class)
{
    // Black with no alpha, so it does not equal blackColor.
    return create(0, 0, 0, 0);
}

bool UIColor::getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const
{
    // Each pointer may be null when the caller does not want that component.
    if (red)
        *red = m_color.red;
    if (green)
        *green = m_color.green;
    if (blue)
        *blue = m_color.blue;
    if (alpha)
        *alpha = m_color.alpha;
    return true;
}

bool UIColor::isEqual(const NSObject* other) const
{
    auto* color = dynamicDowncast<const UIColor>(other);
    return color && color->m_color.red == m_color.red && color->m_color.green == m_color.green
        && color->m_color.blue == m_color.blue && color->m_color.alpha == m_color.alpha;
}

size_t UIColor::hash() const
{
    // Each component becomes 0 to 255 in eight bits of its own, so opaque red gives 0xFF0000FF.
    // Nearly equal colours may share a hash, but equal ones always do.
    auto byte = [](double component) { return size_t(std::lround(component * 255)); };
    return byte(m_color.red) << 24 | byte(m_color.green) << 16 | byte(m_color.blue) << 8
        | byte(m_color.alpha);
}
