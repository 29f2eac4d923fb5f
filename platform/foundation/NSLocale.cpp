/*
 * Holds a locale either as a fixed identifier or as a flag that makes identifier() ask the device
 * settings on each call. currentLocale stores the device's identifier in a new object, so a later
 * change of settings does not reach it, while the auto-updating object follows the change.
 */
#include "NSLocale.h"

#include <runtime/ProcessWide.h>

#include "DeviceSettings.h"
#include "NSString.h"

VM_DEFINE_CLASS(NSLocale)

void NSLocale::registerClass(rt::ClassBuilder<NSLocale>& b)
{
    b.classMethod<&NSLocale::currentLocale>("currentLocale");
    b.classMethod<&NSLocale::autoupdatingCurrentLocale>("autoupdatingCurrentLocale");
    b.classMethod<&NSLocale::localeWithLocaleIdentifier>("localeWithLocaleIdentifier:");
    b.method<&NSLocale::localeIdentifier>("localeIdentifier");
}

Ref<NSLocale> NSLocale::create(std::string identifier)
{
    return makeRef<NSLocale>(std::move(identifier), false);
}

RefPtr<NSLocale> NSLocale::currentLocale(Class)
{
    return create(foundation::deviceSettings().localeIdentifier);
}

RefPtr<NSLocale> NSLocale::autoupdatingCurrentLocale(Class)
{
    static constinit rt::ProcessWide<RefPtr<NSLocale>> shared;
    // The stored identifier stays empty, since identifier() does not read it when the flag is set.
    return shared.get([] { return make<NSLocale>(std::string(), true); });
}

RefPtr<NSLocale> NSLocale::localeWithLocaleIdentifier(Class, NSString* identifier)
{
    // A nil argument gives a locale with an empty identifier.
    return create(identifier ? identifier->utf8() : std::string());
}

RefPtr<NSString> NSLocale::localeIdentifier() const
{
    return NSString::create(identifier());
}

std::string NSLocale::identifier() const
{
    return m_autoupdating ? foundation::deviceSettings().localeIdentifier : m_identifier;
}
