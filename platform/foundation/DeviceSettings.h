#pragma once

// The user's locale, language and time zone as the device has them. The
// device description lives above foundation, so the system library installs a
// provider when it loads; without one, foundation answers en_US and UTC.
// Dates never read the process's TZ variable or ICU's process-wide defaults:
// a host changes the device's settings while it runs.

#include <functional>
#include <string>

namespace foundation {

struct DeviceSettings {
    std::string localeIdentifier; // e.g. "en_US"
    std::string language; // e.g. "en"
    std::string timeZoneName; // e.g. "America/New_York"
};

// An empty function goes back to the defaults.
void setDeviceSettingsProvider(std::function<DeviceSettings()>);
// The settings now, with the defaults in place of empty fields.
DeviceSettings deviceSettings();

} // namespace foundation
