/*
 * Makes two fixed sets of text colours on the first request, whatever style it names, and returns
 * the same two objects from then on.
 */
#include "_UILegibilitySettings.h"

#include <mutex>

VM_DEFINE_CLASS(_UILegibilitySettings)

void _UILegibilitySettings::registerClass(rt::ClassBuilder<_UILegibilitySettings>& b)
{
    using C = _UILegibilitySettings;
    b.classMethod<&C::sharedInstanceForStyle>("sharedInstanceForStyle:");
    b.method<&C::style>("style");
    b.method<&C::primaryColor>("primaryColor");
    b.method<&C::secondaryColor>("secondaryColor");
    b.method<&C::shadowColor>("shadowColor");
}

RefPtr<_UILegibilitySettings> _UILegibilitySettings::sharedInstanceForStyle(Class, NSInteger style)
{
    // Immutable once made, so any thread may ask.
    static std::once_flag once;
    static RefPtr<_UILegibilitySettings> light;
    static RefPtr<_UILegibilitySettings> dark;
    // Threads that arrive while the first is filling these in wait for it, so none sees an
    // instance with colours still unset.
    std::call_once(once, [] {
        light = make<_UILegibilitySettings>();
        light->m_style = styleLightContent;
        light->m_primaryColor = UIColor::create(1, 1, 1, 1);
        light->m_secondaryColor = UIColor::create(1, 1, 1, 0.55);
        // The shadow is the opposite of the text, black under white here and white under black
        // below, which keeps the letters' edges visible.
        light->m_shadowColor = UIColor::create(0, 0, 0, 0.3);
        dark = make<_UILegibilitySettings>();
        dark->m_style = styleDarkContent;
        dark->m_primaryColor = UIColor::create(0, 0, 0, 1);
        dark->m_secondaryColor = UIColor::create(0, 0, 0, 0.5);
        dark->m_shadowColor = UIColor::create(1, 1, 1, 0.3);
    });
    if (style == styleLightContent)
        return light;
    if (style == styleDarkContent)
        return dark;
    // Reached for a style such as 0 or 3, so callers must expect null.
    return nullptr;
}
