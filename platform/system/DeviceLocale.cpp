/*
 * Changes the locale, language or time zone by altering a copy of the current description and
 * storing it whole, then posting the matching notification. Values equal to the present ones
 * return early, so no notification goes out for them.
 */
#include "DeviceLocale.h"

#include <foundation/DeviceSettings.h>
#include <foundation/NSLocale.h>
#include <foundation/NSNotificationCenter.h>
#include <foundation/NSTimeZone.h>

#include "DeviceDescription.h"

namespace device {

foundation::DeviceSettings currentSettings()
{
    auto description = current();
    return {description.locale, description.language, description.timeZone};
}

void setLocale(const std::string& localeIdentifier, const std::string& language)
{
    auto description = current();
    if (description.locale == localeIdentifier && description.language == language)
        return;
    description.locale = localeIdentifier;
    description.language = language;
    // Stored before the post, so an observer that asks for currentSettings() from its handler gets
    // the new locale and language.
    setCurrent(description);
    NSNotificationCenter::defaultCenter()->post(NSCurrentLocaleDidChangeNotification);
}

void setTimeZone(const std::string& name)
{
    auto description = current();
    if (description.timeZone == name)
        return;
    description.timeZone = name;
    setCurrent(description);
    NSNotificationCenter::defaultCenter()->post(NSSystemTimeZoneDidChangeNotification);
}

} // namespace device
