#pragma once

// Between the platform's values and ICU's. Every ICU object is built from an
// explicit locale identifier and zone name, never from ICU's process-wide
// defaults.

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "Clock.h"
#include "FoundationTypes.h"

namespace foundation {

inline UDate toUDate(NSTimeInterval sinceReferenceDate)
{
    return (sinceReferenceDate + referenceDateSince1970) * 1000.0;
}

inline NSTimeInterval fromUDate(UDate date)
{
    return date / 1000.0 - referenceDateSince1970;
}

std::string toUTF8(const icu::UnicodeString&);
icu::Locale icuLocale(const std::string& identifier);
// Null when ICU does not know the zone.
std::unique_ptr<icu::TimeZone> icuTimeZone(const std::string& name);
// The zone, or UTC when ICU does not know it.
std::unique_ptr<icu::TimeZone> icuTimeZoneOrUTC(const std::string& name);
// The calendar system the locale asks for, in the given zone; null on failure.
std::unique_ptr<icu::Calendar> icuCalendar(const std::string& localeIdentifier, const std::string& zoneName);

} // namespace foundation
