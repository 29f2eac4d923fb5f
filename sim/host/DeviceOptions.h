#pragma once

// The device a host boots as, chosen on the command line: the model family,
// the system version, the locale, the time zone and the orientation. Each
// option replaces that part of the description read from the device root, in
// memory, for the process that boots (the root's device.plist stays as it
// is). The family brings its own model identifier and screen.

#include <optional>
#include <string>
#include <string_view>

#include <system/DeviceDescription.h>

namespace sim {

struct DeviceOptions {
    std::optional<std::string> family; // "iPhone", "iPod", "iPad"
    std::optional<std::string> systemVersion;
    std::optional<std::string> locale;
    std::optional<std::string> timeZone;
    std::optional<std::string> orientation;
    std::optional<std::string> passcode;
    std::optional<double> callSeconds;

    bool any() const
    {
        return family || systemVersion || locale || timeZone || orientation || passcode || callSeconds;
    }
};

// Each setter takes what a person types and answers false, changing nothing,
// for a value that names no such thing.
// phone, ipod or ipad, in any case.
bool setDeviceFamily(DeviceOptions&, std::string_view);
// 7 or 8 (the last release of each), or a full version such as 7.1 or 8.4.1.
bool setSystemVersion(DeviceOptions&, std::string_view);
// A locale that ICU knows, e.g. en_US or de_DE.
bool setLocale(DeviceOptions&, std::string_view);
// A time zone that ICU knows, e.g. Europe/Berlin.
bool setTimeZone(DeviceOptions&, std::string_view);
// portrait, portraitUpsideDown, landscapeLeft or landscapeRight.
bool setOrientation(DeviceOptions&, std::string_view);

// 4 to 16 digits, as the lock screen's keypad takes them.
bool setPasscode(DeviceOptions&, std::string_view);
// How long a call placed from the home screen lasts: 1 to 3600 seconds.
bool setCallSeconds(DeviceOptions&, std::string_view);

device::DeviceDescription applyDeviceOptions(device::DeviceDescription, const DeviceOptions&);

// An ISO 8601 time in UTC (2026-03-01T09:30:00Z) as seconds since the
// reference date; nothing when the text is not one.
std::optional<double> parseClockStart(std::string_view);

} // namespace sim
