#include "DeviceLocale.h"

#include <foundation/DeviceSettings.h>
#include <foundation/NSLocale.h>
#include <foundation/NSNotificationCenter.h>
#include <foundation/NSTimeZone.h>

#include "DeviceDescription.h"

namespace device {
namespace {

[[maybe_unused]] const bool s_providerInstalled = [] {
    foundation::setDeviceSettingsProvider([] {
        const auto& description = current();
        return foundation::DeviceSettings {description.locale, description.language, description.timeZone};
    });
    return true;
}();

} // namespace

void setLocale(const std::string& localeIdentifier, const std::string& language)
{
    auto description = current();
    if (description.locale == localeIdentifier && description.language == language)
        return;
    description.locale = localeIdentifier;
    description.language = language;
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
