/*
 * Checks how a date formatter turns dates into text when it takes locale, zone and current day
 * from a simulated device. A test describes the device and mostly sets its "now", then sets up a
 * formatter and compares the text for dates built by wallClock, whose last argument is the offset
 * from UTC in hours. The formatter looks at the device when it formats, so a change of device
 * between two calls shows in the second text. Styles, a pattern and the relative flag share one
 * formatter, and the order of the setters decides which of them counts.
 */
#include "support/SimulatedDevice.h"
#include "support/WallClock.h"

#include <foundation/NSDate.h>
#include <foundation/NSDateFormatter.h>
#include <foundation/NSLocale.h>
#include <foundation/NSString.h>
#include <foundation/NSTimeZone.h>

namespace {

// A device without a root whose locale, zone and "now" a test chooses; the
// environment puts them back afterwards.
class DateFormatter : public testing::Test {
protected:
    // Being a member, it is built anew for each test and destroyed with the fixture, so settings
    // do not pass from one test to the next.
    SimulatedDevice device {{.root = SimulatedDevice::Root::None}};
};

// Dereferences the result unchecked, so it suits only dates that give a string; the null date
// below calls stringFromDate directly.
std::string format(NSDateFormatter& formatter, NSTimeInterval date)
{
    return formatter.stringFromDate(NSDate::create(date).get())->utf8();
}

TEST_F(DateFormatter, RelativeDaysUseTheLocalesWordsAroundThePlatformsToday)
{
    struct Case {
        const char* locale;
        const char* zone;
        // Must be the offset that the zone has on the days used, since wallClock is given no zone
        // to look it up.
        int offset;
        int daysBefore;
        NSDateFormatterStyle style;
        const char* expected;
    };
    const Case cases[] = {
        {"en_US", "America/New_York", newYorkSummer, 1, NSDateFormatterShortStyle, "Yesterday"},
        {"en_US", "America/New_York", newYorkSummer, 0, NSDateFormatterShortStyle, "Today"},
        {"de_DE", "Europe/Berlin", berlinWinter, 1, NSDateFormatterLongStyle, "Gestern"},
        {"de_DE", "Europe/Berlin", berlinWinter, 0, NSDateFormatterShortStyle, "Heute"},
        {"de_DE", "Europe/Berlin", berlinWinter, 2, NSDateFormatterShortStyle, "Vorgestern"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.daysBefore));
        device.setLocale(c.locale, c.zone);
        // Far from the system clock's today, so only the platform's clock can make these words.
        device.setNow(wallClock(2026, 3, 10, 0, 30, 0, c.offset));
        // A new formatter for each case, so that no style is left over from the case before.
        auto formatter = NSDateFormatter::create();
        // Sent as messages, so the selectors and their argument types are tested too; the later
        // tests call the C++ methods.
        msgSend(formatter, "setDateStyle:"_sel, NSUInteger(c.style));
        msgSend(formatter, "setDoesRelativeDateFormatting:"_sel, YES);
        // Now is 00:30. For daysBefore 0 this date is 00:10 today and the next one 23:50 on 9
        // March: only 40 minutes old, yet no longer "Today". The calendar day decides, not the
        // time elapsed.
        EXPECT_EQ(format(*formatter, wallClock(2026, 3, 10 - c.daysBefore, 0, 10, 0, c.offset)), c.expected);
        EXPECT_NE(format(*formatter, wallClock(2026, 3, 9 - c.daysBefore, 23, 50, 0, c.offset)), c.expected)
            << "ten minutes earlier is another day";
    }
}

TEST_F(DateFormatter, DaysWithoutAWordAreWrittenInTheStyle)
{
    device.setLocale("en_US", "America/New_York");
    device.setNow(wallClock(2026, 3, 10, 0, 30, 0, newYorkSummer));
    auto formatter = NSDateFormatter::create();
    formatter->setDateStyle(NSDateFormatterShortStyle);
    // 28 February is ten days before 10 March and still in winter time, hence the other offset.
    NSTimeInterval tenDaysAgo = wallClock(2026, 2, 28, 9, 0, 0, newYorkWinter);
    std::string plain = format(*formatter, tenDaysAgo);
    EXPECT_NE(plain.find("26"), std::string::npos) << plain;
    formatter->setDoesRelativeDateFormatting(YES);
    // The flag must change nothing for a day that has no word, so the text has to equal the one
    // made before the flag was set.
    EXPECT_EQ(format(*formatter, tenDaysAgo), plain);
    EXPECT_NE(format(*formatter, wallClock(2026, 3, 9, 9, 0, 0, newYorkSummer)), plain);
}

TEST_F(DateFormatter, ARelativeDayKeepsItsTime)
{
    device.setLocale("en_US", "America/New_York");
    device.setNow(wallClock(2026, 3, 10, 20, 0, 0, newYorkSummer));
    auto formatter = NSDateFormatter::create();
    formatter->setDateStyle(NSDateFormatterShortStyle);
    formatter->setTimeStyle(NSDateFormatterShortStyle);
    formatter->setDoesRelativeDateFormatting(YES);
    std::string text = format(*formatter, wallClock(2026, 3, 10, 12, 5, 0, newYorkSummer));
    // rfind with position 0 matches only at the start, so the day's word has to come before the
    // time.
    EXPECT_EQ(text.rfind("Today", 0), 0u) << text;
    EXPECT_NE(text.find("12:05"), std::string::npos) << text;
}

TEST_F(DateFormatter, AFormatterWithoutItsOwnLocaleOrZoneFollowsTheDevice)
{
    device.setLocale("en_US", "America/New_York");
    auto formatter = NSDateFormatter::create();
    formatter->setTimeStyle(NSDateFormatterShortStyle);
    // 16:05 UTC is 12:05 in New York at -4 and 17:05 in Berlin, which is still at +1 on 10 March.
    NSTimeInterval date = wallClock(2026, 3, 10, 16, 5, 0, 0);
    EXPECT_NE(format(*formatter, date).find("12:05"), std::string::npos);
    device.setLocale("de_DE", "Europe/Berlin");
    EXPECT_EQ(format(*formatter, date), "17:05");
    formatter->setTimeZone(NSTimeZone::create("America/New_York").get());
    formatter->setLocale(NSLocale::create("de_DE").get());
    // Both device settings now differ from the formatter's own: the device's zone would give
    // 17:05, and its locale would add a day-period marker that the exact comparison rejects.
    device.setLocale("en_US", "Europe/Berlin");
    EXPECT_EQ(format(*formatter, date), "12:05") << "its own locale and zone";
}

TEST_F(DateFormatter, TheLastOfPatternAndStyleDecides)
{
    device.setLocale("de_DE", "Europe/Berlin");
    device.setNow(wallClock(2026, 3, 9, 12, 0, 0, berlinWinter));
    // 8 March 2026 is a Sunday and the day before "now", so the same date can come out as
    // "Sonntag" or as "Gestern".
    NSTimeInterval sunday = wallClock(2026, 3, 8, 12, 0, 0, berlinWinter);
    auto formatter = NSDateFormatter::create();
    EXPECT_EQ(format(*formatter, sunday), "") << "no style, no pattern";
    formatter->setDoesRelativeDateFormatting(YES);
    formatter->setDateStyle(NSDateFormatterShortStyle);
    formatter->setDateFormat(NSString::create("EEEE").get());
    EXPECT_EQ(msgSend<RefPtr<NSString>>(formatter, "dateFormat"_sel)->utf8(), "EEEE");
    EXPECT_EQ(format(*formatter, sunday), "Sonntag") << "a pattern is never relative";
    // Setting a style after the pattern drops the pattern, and the relative flag set earlier takes
    // effect again.
    formatter->setDateStyle(NSDateFormatterShortStyle);
    EXPECT_NE(formatter->dateFormat()->utf8(), "EEEE");
    EXPECT_EQ(format(*formatter, sunday), "Gestern");
    formatter->setDateFormat(nullptr);
    EXPECT_EQ(format(*formatter, sunday), "Gestern") << "no pattern: the styles again";
    EXPECT_FALSE(formatter->stringFromDate(nullptr));
}

} // namespace
