/*
 * Checks how the simulator turns text into device options, a clock start and a call to add. The
 * option setters answer with a bool and fill an optional field, and the filled options are then
 * laid over a device description. The call parser instead returns an error message, which is empty
 * on success, and writes the call into its last argument. Each group of cases pairs accepted text
 * with text that must be refused.
 */
#include <gtest/gtest.h>

#include "CallHistoryTool.h"
#include "DeviceOptions.h"

namespace {

using sim::DeviceOptions;

// A function pointer and a pointer to member let one loop serve all six setters: a row names the
// setter to call and the field to read back.
struct OptionCase {
    bool (*set)(DeviceOptions&, std::string_view);
    std::string value;
    std::optional<std::string> DeviceOptions::*field;
    // Without a value, the setter must return false and also leave the field unset.
    std::optional<std::string> expected; // nothing: refused
};

TEST(DeviceOptions, EachOptionTakesWhatNamesSomethingAndRefusesTheRest)
{
    // Accepted words are stored in their full form: "phone" becomes "iPhone" whatever the case of
    // the letters, "7" becomes "7.1.2" and a bare "landscape" becomes "landscapeRight". The
    // passcode rows sit on both edges of the allowed length: 4 and 16 digits pass, 3 and 17 do
    // not.
    const OptionCase cases[] {
        {sim::setDeviceFamily, "phone", &DeviceOptions::family, "iPhone"},
        {sim::setDeviceFamily, "iPod", &DeviceOptions::family, "iPod"},
        {sim::setDeviceFamily, "IPAD", &DeviceOptions::family, "iPad"},
        {sim::setDeviceFamily, "watch", &DeviceOptions::family, std::nullopt},
        {sim::setSystemVersion, "7", &DeviceOptions::systemVersion, "7.1.2"},
        {sim::setSystemVersion, "8", &DeviceOptions::systemVersion, "8.4"},
        {sim::setSystemVersion, "8.1.3", &DeviceOptions::systemVersion, "8.1.3"},
        {sim::setSystemVersion, "9", &DeviceOptions::systemVersion, std::nullopt},
        {sim::setSystemVersion, "8.", &DeviceOptions::systemVersion, std::nullopt},
        {sim::setSystemVersion, "8.4; rm", &DeviceOptions::systemVersion, std::nullopt},
        {sim::setLocale, "de_DE", &DeviceOptions::locale, "de_DE"},
        {sim::setLocale, "fr", &DeviceOptions::locale, "fr"},
        {sim::setLocale, "", &DeviceOptions::locale, std::nullopt},
        {sim::setLocale, "zz_ZZ", &DeviceOptions::locale, std::nullopt},
        {sim::setTimeZone, "Europe/Berlin", &DeviceOptions::timeZone, "Europe/Berlin"},
        {sim::setTimeZone, "Mars/Olympus", &DeviceOptions::timeZone, std::nullopt},
        {sim::setTimeZone, "Etc/Unknown", &DeviceOptions::timeZone,
            std::nullopt}, // ICU's answer for a name it lacks
        {sim::setTimeZone, "GMT+5", &DeviceOptions::timeZone, std::nullopt},
        {sim::setTimeZone, "UTC", &DeviceOptions::timeZone, "UTC"},
        {sim::setTimeZone, "", &DeviceOptions::timeZone, std::nullopt},
        {sim::setOrientation, "landscapeLeft", &DeviceOptions::orientation, "landscapeLeft"},
        {sim::setOrientation, "landscape", &DeviceOptions::orientation, "landscapeRight"},
        {sim::setOrientation, "sideways", &DeviceOptions::orientation, std::nullopt},
        {sim::setPasscode, "1234", &DeviceOptions::passcode, "1234"},
        {sim::setPasscode, "1234567890123456", &DeviceOptions::passcode, "1234567890123456"},
        {sim::setPasscode, "123", &DeviceOptions::passcode, std::nullopt},
        {sim::setPasscode, "12345678901234567", &DeviceOptions::passcode, std::nullopt},
        {sim::setPasscode, "12a4", &DeviceOptions::passcode, std::nullopt},
    };
    for (const OptionCase& c : cases) {
        // New for each case, so a refused word cannot appear to pass on a value left by the row
        // before.
        DeviceOptions options;
        EXPECT_EQ(c.set(options, c.value), bool(c.expected)) << c.value;
        EXPECT_EQ(options.*c.field, c.expected) << c.value;
    }
}

TEST(DeviceOptions, AppliedOverTheRootsDescription)
{
    device::DeviceDescription phone {"Velmora Demo iPhone", "iPhone7,2", "iPhone", "8.4", "en_US", "en",
        "America/New_York", "portrait", 375, 667, 2};
    DeviceOptions options;
    ASSERT_TRUE(sim::setDeviceFamily(options, "ipad"));
    ASSERT_TRUE(sim::setSystemVersion(options, "7"));
    ASSERT_TRUE(sim::setLocale(options, "de_DE"));
    ASSERT_TRUE(sim::setTimeZone(options, "Europe/Berlin"));
    ASSERT_TRUE(sim::setOrientation(options, "landscapeRight"));
    // The result is a separate description; the phone itself is used again below and must keep its
    // own values.
    auto pad = sim::applyDeviceOptions(phone, options);
    EXPECT_EQ(pad.deviceClass, "iPad");
    // Only the family was set, yet model and screen size follow it, just as the language "de"
    // further down follows from the locale "de_DE".
    EXPECT_EQ(pad.model, "iPad4,1");
    EXPECT_EQ(pad.screenWidth, 768);
    EXPECT_EQ(pad.systemVersion, "7.1.2");
    EXPECT_EQ(pad.locale, "de_DE");
    EXPECT_EQ(pad.language, "de");
    EXPECT_EQ(pad.timeZone, "Europe/Berlin");
    EXPECT_EQ(pad.orientation, "landscapeRight");

    // The family asked for is the one the phone already has, so model and width must not be
    // replaced by those of a stock phone.
    DeviceOptions same;
    ASSERT_TRUE(sim::setDeviceFamily(same, "phone"));
    auto kept = sim::applyDeviceOptions(phone, same);
    EXPECT_EQ(kept.model, "iPhone7,2") << "a phone stays the phone the root describes";
    EXPECT_EQ(kept.screenWidth, 375);
}

TEST(DeviceOptions, ClockStartIsAnISOTimeInUTC)
{
    // The count starts at this moment, so it gives zero.
    EXPECT_EQ(sim::parseClockStart("2001-01-01T00:00:00Z"), 0.0);
    // From the start of 2001 to 1 March 2026 there are 25 * 365 + 6 leap days + 59 = 9190 days, or
    // 794016000 seconds; 09:30 adds 34200.
    EXPECT_EQ(sim::parseClockStart("2026-03-01T09:30:00Z"), 794050200.0);
    // Among these are a date without a time, a time without its Z, an offset in place of the Z,
    // and days, months and hours that do not exist, such as 30 February, which must not roll over
    // into March.
    for (const char* bad :
        {"", "2026-03-01", "2026-03-01T09:30:00", "2026-03-01T09:30:00+01:00", "2026-02-30T00:00:00Z",
            "2026-13-01T00:00:00Z", "2026-03-01T25:00:00Z", "0000-01-01T00:00:00Z", "now"})
        EXPECT_FALSE(sim::parseClockStart(bad)) << bad;
}

TEST(CallArguments, TheOptionsOfAddCall)
{
    callhistory::NewCall call;
    EXPECT_EQ(sim::parseCall("5551234", {"--outgoing", "--facetime-audio", "--duration", "12.5"}, call), "");
    EXPECT_EQ(call.address, "5551234");
    EXPECT_EQ(call.direction, callhistory::CallDirection::Outgoing);
    EXPECT_EQ(call.callType, callhistory::callTypeFaceTimeAudio);
    EXPECT_EQ(call.duration, 12.5);

    callhistory::NewCall missed;
    // The duration is read first and is valid, but --missed still brings it to 0.
    EXPECT_EQ(sim::parseCall("5551234", {"--duration", "30", "--missed"}, missed), "");
    EXPECT_EQ(missed.duration, 0) << "a missed call lasts nothing";
    callhistory::NewCall plain;
    // No options at all, which shows the defaults: an incoming call of 60 seconds. An address with
    // an @ is taken as readily as a number.
    EXPECT_EQ(sim::parseCall("anna@example.com", {}, plain), "");
    EXPECT_EQ(plain.direction, callhistory::CallDirection::Incoming);
    EXPECT_EQ(plain.duration, 60);

    struct Bad {
        std::string address;
        std::vector<std::string> options;
        // The whole message is compared. "-1" counts as the value of --duration rather than as
        // another option, so it gets the message about the range, while a missing value gets the
        // shorter one. "1e9" would be 1000000000, beyond the limit of 10000000.
        std::string error;
    } bad[] {
        {"", {}, "a call needs a number or address"},
        {"5551234", {"--duration"}, "--duration needs a number of seconds"},
        {"5551234", {"--duration", "-1"},
            "--duration needs a number of seconds from 0 to 10000000, not \"-1\""},
        {"5551234", {"--duration", "1e9"},
            "--duration needs a number of seconds from 0 to 10000000, not \"1e9\""},
        {"5551234", {"--loud"}, "unknown call option \"--loud\""},
    };
    for (const Bad& c : bad) {
        callhistory::NewCall ignored;
        EXPECT_EQ(sim::parseCall(c.address, c.options, ignored), c.error);
    }
}

} // namespace
