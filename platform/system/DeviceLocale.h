#pragma once

// The device's locale and time zone as the platform's dates see them. Loading
// this library hands foundation a provider that reads them from the device
// description; these setters change them while the device runs and tell the
// process, as the platform does when the user changes them in Settings.

#include <string>

namespace device {

// Posts "NSCurrentLocaleDidChangeNotification" in-process when it changes.
void setLocale(const std::string& localeIdentifier, const std::string& language);
// Posts "NSSystemTimeZoneDidChangeNotification" in-process when it changes.
void setTimeZone(const std::string& name);

} // namespace device
