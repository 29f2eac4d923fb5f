/*
 * Represents a time zone by name and leaves the rules to ICU. A zone either carries a fixed name
 * or follows the device settings, and zoneName makes that choice for both the name and the offset.
 */
#include "NSTimeZone.h"

#include <runtime/ProcessWide.h>

#include "DeviceSettings.h"
#include "ICUConversions.h"
#include "NSDate.h"
#include "NSString.h"

VM_DEFINE_CLASS(NSTimeZone)

void NSTimeZone::registerClass(rt::ClassBuilder<NSTimeZone>& b)
{
    b.classMethod<&NSTimeZone::localTimeZone>("localTimeZone");
    b.classMethod<&NSTimeZone::systemTimeZone>("systemTimeZone");
    b.classMethod<&NSTimeZone::timeZoneWithName>("timeZoneWithName:");
    b.method<&NSTimeZone::name>("name");
    b.method<&NSTimeZone::secondsFromGMTForDate>("secondsFromGMTForDate:");
}

RefPtr<NSTimeZone> NSTimeZone::localTimeZone(Class)
{
    static constinit rt::ProcessWide<RefPtr<NSTimeZone>> shared;
    // The stored name stays unused: the flag makes zoneName read the settings at each call.
    return shared.get([] { return make<NSTimeZone>(std::string(), true); });
}

RefPtr<NSTimeZone> NSTimeZone::systemTimeZone(Class)
{
    // Copies the present name, so this object keeps its zone if the setting changes later.
    return make<NSTimeZone>(foundation::deviceSettings().timeZoneName, false);
}

RefPtr<NSTimeZone> NSTimeZone::timeZoneWithName(Class, NSString* name)
{
    return name ? create(name->utf8()) : nullptr;
}

RefPtr<NSTimeZone> NSTimeZone::create(const std::string& name)
{
    if (!foundation::icuTimeZone(name))
        return nullptr;
    return make<NSTimeZone>(name, false);
}

RefPtr<NSString> NSTimeZone::name() const
{
    return NSString::create(zoneName());
}

std::string NSTimeZone::zoneName() const
{
    return m_autoupdating ? foundation::deviceSettings().timeZoneName : m_name;
}

NSInteger NSTimeZone::secondsFromGMTForDate(NSDate* date) const
{
    if (!date)
        return 0;
    auto zone = foundation::icuTimeZoneOrUTC(zoneName());
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The false says that the time is UTC and not local wall time, which would be ambiguous when
    // clocks go back.
    zone->getOffset(foundation::toUDate(date->timeIntervalSinceReferenceDate()), false, raw, dst, status);
    // ICU answers in milliseconds: 3600000 raw plus 3600000 daylight saving gives 7200.
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}
