#pragma once

// The device's locale and time zone as the platform's dates see them. The
// process environment hands foundation currentSettings() as its provider;
// these setters change them while the device runs and tell the process, as
// the platform does when the user changes them in Settings.

#include <foundation/DeviceSettings.h>

#include <string>

namespace device {

// The settings part of the current device description.
foundation::DeviceSettings currentSettings();

// Posts "NSCurrentLocaleDidChangeNotification" in-process when it changes.
void setLocale(const std::string& localeIdentifier, const std::string& language);
// Posts "NSSystemTimeZoneDidChangeNotification" in-process when it changes.
void setTimeZone(const std::string& name);

} // namespace device
