#pragma once

// The user's locale, language and time zone as the device has them. The
// device description lives above foundation, so the process environment
// installs a provider that reads it; without one, foundation answers en_US
// and UTC.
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

using DeviceSettingsProvider = std::function<DeviceSettings()>;

// An empty function goes back to the defaults. Answers the provider it
// replaced, so that the caller can put it back.
DeviceSettingsProvider setDeviceSettingsProvider(DeviceSettingsProvider);
// The settings now, with the defaults in place of empty fields.
DeviceSettings deviceSettings();

} // namespace foundation
