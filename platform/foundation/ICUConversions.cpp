/*
 * Builds ICU strings, locales, zones and calendars from plain strings, handing back owned objects.
 * The calendar is made from the locale and zone helpers, so an unknown zone name yields a UTC
 * calendar rather than a failure.
 */
#include "ICUConversions.h"

namespace foundation {

std::string toUTF8(const icu::UnicodeString& text)
{
    std::string result;
    text.toUTF8String(result);
    return result;
}

icu::Locale icuLocale(const std::string& identifier)
{
    return icu::Locale::createCanonical(identifier.c_str());
}

std::unique_ptr<icu::TimeZone> icuTimeZone(const std::string& name)
{
    if (name.empty())
        return nullptr;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
    icu::UnicodeString id;
    // ICU answers an unknown name with a placeholder zone instead of null, so the id has to be
    // compared.
    if (!zone || zone->getID(id) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID))
        return nullptr;
    return zone;
}

std::unique_ptr<icu::TimeZone> icuTimeZoneOrUTC(const std::string& name)
{
    if (auto zone = icuTimeZone(name))
        return zone;
    // getGMT() returns ICU's own shared object, so the caller gets a clone it may delete.
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone());
}

std::unique_ptr<icu::Calendar> icuCalendar(const std::string& localeIdentifier, const std::string& zoneName)
{
    UErrorCode status = U_ZERO_ERROR;
    // createInstance takes ownership of the zone, hence release().
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icuTimeZoneOrUTC(zoneName).release(), icuLocale(localeIdentifier), status));
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

} // namespace foundation
