/*
 * Checks what a person typed for the boot options and lays the accepted values over a device
 * description. Each setter tests its text before it writes its field, so a refused value leaves an
 * earlier one standing. The family links the two halves through one table: the setter stores a
 * row's class name, and applyDeviceOptions finds the row again by it. parseClockStart stands apart
 * and touches no options.
 */
#include "DeviceOptions.h"

#include <foundation/Clock.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <ctime>
#include <regex>

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace sim {
namespace {

// The option is in lower case because setDeviceFamily compares lowered text with it. The screen is
// in points, held upright: 375 by 667 at the scale of 2 that applyDeviceOptions sets makes 750 by
// 1334 pixels.
struct Family {
    const char* option;
    const char* deviceClass;
    const char* model;
    double width;
    double height;
};

constexpr std::array families {
    Family {"phone", "iPhone", "iPhone7,2", 375, 667},
    Family {"ipod", "iPod", "iPod5,1", 320, 568},
    Family {"ipad", "iPad", "iPad4,1", 768, 1024},
};

std::string lowercase(std::string_view text)
{
    std::string lower(text);
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // a plain char can hold.
    std::transform(
        lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

const Family* familyNamed(std::string_view name)
{
    for (const Family& family : families) {
        if (family.deviceClass == name)
            return &family;
    }
    return nullptr;
}

} // namespace

bool setDeviceFamily(DeviceOptions& options, std::string_view value)
{
    std::string option = lowercase(value);
    // "iPod" and "iPad" lower to their option names; "iPhone" does not, so it needs this step.
    if (option == "iphone")
        option = "phone";
    for (const Family& family : families) {
        if (option == family.option) {
            options.family = family.deviceClass;
            return true;
        }
    }
    return false;
}

bool setSystemVersion(DeviceOptions& options, std::string_view value)
{
    if (value == "7" || value == "8") {
        options.systemVersion = value == "7" ? "7.1.2" : "8.4";
        return true;
    }
    // A bare 7 or 8 has no dot and would fail this pattern, hence the branch above. The whole text
    // must match: 8.4.1 passes, 9.0 and 7.1b do not.
    static const std::regex version("[78]\\.[0-9]{1,2}(\\.[0-9]{1,2})?");
    if (!std::regex_match(value.begin(), value.end(), version))
        return false;
    options.systemVersion = std::string(value);
    return true;
}

bool setLocale(DeviceOptions& options, std::string_view value)
{
    std::string name(value);
    if (name.empty() || name.size() > 64)
        return false;
    // ICU builds a locale from almost any text, so the test is whether its language has a
    // three-letter ISO code.
    icu::Locale locale(name.c_str());
    if (locale.isBogus() || !*locale.getLanguage() || !*locale.getISO3Language())
        return false;
    // ICU's own spelling is kept: "de-DE" is stored as "de_DE".
    options.locale = locale.getName();
    return true;
}

bool setTimeZone(DeviceOptions& options, std::string_view value)
{
    if (value.empty() || value.size() > 64)
        return false;
    // A zone of ICU's database: "Etc/Unknown", which ICU answers for any name
    // it does not know, is none, nor is a custom offset such as "GMT+5".
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    UBool isSystemZone = false;
    icu::TimeZone::getCanonicalID(icu::UnicodeString::fromUTF8(icu::StringPiece(value.data(), value.size())),
        canonical, isSystemZone, status);
    if (U_FAILURE(status) || !isSystemZone)
        return false;
    options.timeZone = std::string(value);
    return true;
}

bool setOrientation(DeviceOptions& options, std::string_view value)
{
    // The usual way to hold a phone sideways: the home button on the right.
    if (value == "landscape")
        value = "landscapeRight";
    for (const char* orientation : {"portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight"}) {
        if (value == orientation) {
            options.orientation = orientation;
            return true;
        }
    }
    return false;
}

bool setPasscode(DeviceOptions& options, std::string_view code)
{
    // Kept as text, so the leading zeros of 0042 survive.
    bool digits = code.size() >= 4 && code.size() <= 16
        && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits)
        options.passcode = std::string(code);
    return digits;
}

bool setCallSeconds(DeviceOptions& options, std::string_view text)
{
    double seconds = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The number must use up the whole text, so 30s is refused, and so is nan, which fails both
    // comparisons.
    bool valid
        = problem == std::errc() && end == text.data() + text.size() && seconds >= 1 && seconds <= 3600;
    if (valid)
        options.callSeconds = seconds;
    return valid;
}

device::DeviceDescription applyDeviceOptions(device::DeviceDescription device, const DeviceOptions& options)
{
    // A device already of this family keeps its own model, name and screen; only a change of class
    // brings in the table's row.
    if (options.family && device.deviceClass != *options.family) {
        if (const Family* family = familyNamed(*options.family)) {
            device.deviceClass = family->deviceClass;
            device.model = family->model;
            device.name = std::string("Velmora Demo ") + family->deviceClass;
            device.screenWidth = family->width;
            device.screenHeight = family->height;
            device.screenScale = 2;
        }
    }
    if (options.systemVersion)
        device.systemVersion = *options.systemVersion;
    if (options.locale) {
        device.locale = *options.locale;
        device.language = icu::Locale(options.locale->c_str()).getLanguage();
    }
    if (options.timeZone)
        device.timeZone = *options.timeZone;
    if (options.orientation)
        device.orientation = *options.orientation;
    if (options.passcode)
        device.passcode = *options.passcode;
    if (options.callSeconds)
        device.placedCallSeconds = *options.callSeconds;
    return device;
}

std::optional<double> parseClockStart(std::string_view text)
{
    // strptime alone would take shorter numbers and stray spaces, so the pattern fixes the shape
    // first.
    static const std::regex iso("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z");
    // The calendar has no year 0: the year before 1 is 1 BC.
    if (!std::regex_match(text.begin(), text.end(), iso) || text.starts_with("0000"))
        return std::nullopt;
    std::string value(text);
    std::tm time {};
    const char* end = strptime(value.c_str(), "%Y-%m-%dT%H:%M:%SZ", &time);
    if (!end || *end)
        return std::nullopt;
    // timegm rewrites its argument, so it gets a copy and the parsed fields stay for the
    // comparison: 2026-02-30 comes back as 2 March, and 2 is not 30.
    std::tm normalised = time;
    std::time_t seconds = timegm(&normalised);
    // strptime takes 2026-02-30; timegm rolls it over, which shows it was no date.
    if (normalised.tm_mday != time.tm_mday || normalised.tm_mon != time.tm_mon)
        return std::nullopt;
    return double(seconds) - foundation::referenceDateSince1970;
}

} // namespace sim
