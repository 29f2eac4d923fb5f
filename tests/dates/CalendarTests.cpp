/*
 * Checks calendar arithmetic through NSCalendar: splitting a date into components, building a date
 * from them, adding components, finding where a unit starts and how long it lasts, and the week
 * rules of a locale. The table-driven tests set the device's locale and zone first and only then
 * ask for the current calendar, which has to follow that choice. Expected instants come from
 * wallClock with the zone's offset named in the table, so daylight saving is decided by the test
 * and not by the code being tested. Many cases sit on the days when clocks change, where a day is
 * not 24 hours long.
 */
#include "support/SimulatedDevice.h"
#include "support/WallClock.h"

#include <foundation/NSCalendar.h>
#include <foundation/NSDate.h>
#include <foundation/NSDateComponents.h>

namespace {

// The era is left out on purpose: the first test asks for these units and then checks that the era
// comes back undefined.
constexpr NSCalendarUnit allUnits = NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay
    | NSCalendarUnitHour | NSCalendarUnitMinute | NSCalendarUnitSecond | NSCalendarUnitWeekday
    | NSCalendarUnitWeekdayOrdinal | NSCalendarUnitWeekOfYear | NSCalendarUnitYearForWeekOfYear;

// A device without a root whose locale, zone and "now" a test chooses; the
// environment puts them back afterwards.
class CalendarTest : public testing::Test {
protected:
    SimulatedDevice device {{.root = SimulatedDevice::Root::None}};
};

TEST_F(CalendarTest, ComponentsFollowTheLocalesWeekRulesAndTheZone)
{
    // The date is an instant, and the fields after it are what the clock and calendar of the zone
    // show then. The last case takes half past midnight on 1 January in Berlin and expects 18:30
    // on 31 December in New York.
    struct Case {
        const char* locale;
        const char* zone;
        NSTimeInterval date;
        NSInteger year, month, day, hour, minute, second, weekday, weekdayOrdinal, weekOfYear,
            yearForWeekOfYear;
    };
    // 2026-03-08 is the second Sunday of March; 2027-01-01 is a Friday.
    const Case cases[] = {
        {"en_US", "America/New_York", wallClock(2026, 3, 8, 12, 34, 56, newYorkSummer), 2026, 3, 8, 12, 34,
            56, 1, 2, 11, 2026},
        {"de_DE", "Europe/Berlin", wallClock(2026, 3, 8, 12, 34, 56, berlinWinter), 2026, 3, 8, 12, 34, 56, 1,
            2, 10, 2026},
        {"de_DE", "Europe/Berlin", wallClock(2027, 1, 1, 0, 30, 0, berlinWinter), 2027, 1, 1, 0, 30, 0, 6, 1,
            53, 2026},
        {"en_US", "America/New_York", wallClock(2027, 1, 1, 0, 30, 0, berlinWinter), 2026, 12, 31, 18, 30, 0,
            5, 5, 1, 2027},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone + " " + std::to_string(c.date));
        device.setLocale(c.locale, c.zone);
        auto parts = NSCalendar::currentCalendar()->components(allUnits, NSDate::create(c.date).get());
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->year(), c.year);
        EXPECT_EQ(parts->month(), c.month);
        EXPECT_EQ(parts->day(), c.day);
        EXPECT_EQ(parts->hour(), c.hour);
        EXPECT_EQ(parts->minute(), c.minute);
        EXPECT_EQ(parts->second(), c.second);
        // Weekdays count from Sunday as 1 in either locale, even though the German week begins on
        // Monday.
        EXPECT_EQ(parts->weekday(), c.weekday);
        // The ordinal counts this weekday within the month: 31 December 2026 is the fifth
        // Thursday, after the 3rd, 10th, 17th and 24th.
        EXPECT_EQ(parts->weekdayOrdinal(), c.weekdayOrdinal);
        // Sunday 8 March 2026 opens week 11 in the US but closes week 10 in Germany, whose weeks
        // run from Monday to Sunday.
        EXPECT_EQ(parts->weekOfYear(), c.weekOfYear);
        // This can differ from the calendar year in both directions. Germany needs four days of
        // January in week 1, so Friday 1 January 2027 still falls in week 53 of 2026. The US needs
        // one, so 31 December 2026 is already in week 1 of 2027.
        EXPECT_EQ(parts->yearForWeekOfYear(), c.yearForWeekOfYear);
        EXPECT_EQ(parts->era(), NSUndefinedDateComponent) << "not asked for";
    }
}

TEST_F(CalendarTest, MessagesReachTheCalendar)
{
    device.setLocale("de_DE", "Europe/Berlin");
    auto calendar = msgSend<RefPtr<NSCalendar>>(NSCalendar::classObject(), "currentCalendar"_sel);
    auto date = NSDate::create(wallClock(2026, 3, 8, 23, 0, 0, berlinWinter));
    // The older week unit is used here, and its result is read through "week" rather than
    // weekOfYear.
    auto parts = msgSend<RefPtr<NSDateComponents>>(
        calendar, "components:fromDate:"_sel, NSUInteger(NSWeekCalendarUnit | NSCalendarUnitDay), date.get());
    // Late on Sunday is still the last day of the German week 10; a week starting on Sunday would
    // give 11.
    EXPECT_EQ(msgSend<NSInteger>(parts, "week"_sel), 10);
    EXPECT_EQ(msgSend<NSInteger>(parts, "day"_sel), 8);
    EXPECT_EQ(msgSend<NSInteger>(parts, "hour"_sel), NSUndefinedDateComponent);
    EXPECT_EQ(msgSend<NSUInteger>(calendar, "firstWeekday"_sel), 2u);
    // Without a date there is nothing to split, so the answer is null and not an object full of
    // undefined fields.
    EXPECT_FALSE(
        msgSend<RefPtr<NSDateComponents>>(calendar, "components:fromDate:"_sel, NSUInteger(4), nullptr));
}

TEST_F(CalendarTest, DateFromComponentsReadsTheWallClockOfTheZone)
{
    struct Case {
        const char* zone;
        NSInteger year, month, day, hour, minute;
        NSTimeInterval expected;
    };
    // The first two cases lie on the same New York day, on either side of the change at two
    // o'clock, so the offset has to be looked up for the time asked for and not once for the day.
    const Case cases[] = {
        {"America/New_York", 2026, 3, 8, 0, 0, wallClock(2026, 3, 8, 0, 0, 0, newYorkWinter)},
        {"America/New_York", 2026, 3, 8, 12, 0, wallClock(2026, 3, 8, 12, 0, 0, newYorkSummer)},
        // Inside the hour the clocks skip: the time after the gap, as the platform does.
        {"America/New_York", 2026, 3, 8, 2, 30, wallClock(2026, 3, 8, 3, 30, 0, newYorkSummer)},
        {"Europe/Berlin", 2026, 3, 29, 0, 0, wallClock(2026, 3, 29, 0, 0, 0, berlinWinter)},
        {"Europe/Berlin", 2026, 7, 1, 18, 15, wallClock(2026, 7, 1, 18, 15, 0, berlinSummer)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.month) + "-" + std::to_string(c.day) + " "
            + std::to_string(c.hour));
        device.setLocale("en_US", c.zone);
        // The seconds are never set and must count as zero, as the expected times do.
        auto parts = NSDateComponents::create();
        parts->setYear(c.year);
        parts->setMonth(c.month);
        parts->setDay(c.day);
        parts->setHour(c.hour);
        parts->setMinute(c.minute);
        auto date = NSCalendar::currentCalendar()->dateFromComponents(parts.get());
        ASSERT_TRUE(date);
        EXPECT_EQ(date->timeIntervalSinceReferenceDate(), c.expected);
    }
}

TEST_F(CalendarTest, AddingDaysKeepsTheWallClockAcrossDaylightSaving)
{
    struct Case {
        const char* zone;
        NSTimeInterval start;
        NSInteger days, months, hours;
        NSTimeInterval expected;
    };
    // A field set to the undefined value has to be ignored as if it had never been set; added as a
    // number it would throw the date far off.
    constexpr NSInteger none = NSUndefinedDateComponent;
    // From noon on 7 March to noon on 8 March only 23 hours pass in New York, so adding 86400
    // seconds would land on 13:00. One month after 31 January is 28 February, the last day that
    // month has. In Berlin 1:30 plus one elapsed hour reads 3:30, because the hour from two to
    // three is skipped.
    const Case cases[] = {
        {"America/New_York", wallClock(2026, 3, 7, 12, 0, 0, newYorkWinter), 1, none, none,
            wallClock(2026, 3, 8, 12, 0, 0, newYorkSummer)},
        {"America/New_York", wallClock(2026, 11, 1, 12, 0, 0, newYorkWinter), -1, none, none,
            wallClock(2026, 10, 31, 12, 0, 0, newYorkSummer)},
        {"Europe/Berlin", wallClock(2026, 3, 28, 12, 0, 0, berlinWinter), 1, none, none,
            wallClock(2026, 3, 29, 12, 0, 0, berlinSummer)},
        {"Europe/Berlin", wallClock(2026, 3, 29, 12, 0, 0, berlinSummer), -7, none, none,
            wallClock(2026, 3, 22, 12, 0, 0, berlinWinter)},
        {"America/New_York", wallClock(2026, 1, 31, 9, 0, 0, newYorkWinter), none, 1, none,
            wallClock(2026, 2, 28, 9, 0, 0, newYorkWinter)},
        // Hours are elapsed time, not wall-clock time.
        {"Europe/Berlin", wallClock(2026, 3, 29, 1, 30, 0, berlinWinter), none, none, 1,
            wallClock(2026, 3, 29, 3, 30, 0, berlinSummer)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.start));
        device.setLocale("en_US", c.zone);
        auto parts = NSDateComponents::create();
        parts->setDay(c.days);
        parts->setMonth(c.months);
        parts->setHour(c.hours);
        auto date = NSCalendar::currentCalendar()->dateByAddingComponents(
            parts.get(), NSDate::create(c.start).get(), 0);
        ASSERT_TRUE(date);
        EXPECT_EQ(date->timeIntervalSinceReferenceDate(), c.expected);
    }
}

TEST_F(CalendarTest, RangeOfAUnitStartsWhereTheCalendarSays)
{
    struct Case {
        const char* locale;
        const char* zone;
        NSCalendarUnit unit;
        NSTimeInterval date;
        NSTimeInterval start;
        NSTimeInterval length;
    };
    // Lengths are elapsed seconds, so a unit holding one clock change is an hour off: the US week
    // from 8 March has 7 * 86400 - 3600 = 601200. The German week from 9 March has no change, and
    // over a whole year the two changes cancel out. Midnight of 15 June belongs to the day it
    // begins, not to the one before.
    const Case cases[] = {
        {"en_US", "America/New_York", NSCalendarUnitDay, wallClock(2026, 3, 8, 15, 0, 0, newYorkSummer),
            wallClock(2026, 3, 8, 0, 0, 0, newYorkWinter), 23 * 3600},
        {"en_US", "America/New_York", NSCalendarUnitDay, wallClock(2026, 11, 1, 12, 0, 0, newYorkWinter),
            wallClock(2026, 11, 1, 0, 0, 0, newYorkSummer), 25 * 3600},
        {"de_DE", "Europe/Berlin", NSCalendarUnitDay, wallClock(2026, 3, 29, 15, 0, 0, berlinSummer),
            wallClock(2026, 3, 29, 0, 0, 0, berlinWinter), 23 * 3600},
        {"de_DE", "Europe/Berlin", NSCalendarUnitDay, wallClock(2026, 6, 15, 0, 0, 0, berlinSummer),
            wallClock(2026, 6, 15, 0, 0, 0, berlinSummer), 24 * 3600},
        // The week of Wednesday 2026-03-11 starts on Sunday in the US, on Monday in Germany.
        {"en_US", "America/New_York", NSCalendarUnitWeekOfYear,
            wallClock(2026, 3, 11, 12, 0, 0, newYorkSummer), wallClock(2026, 3, 8, 0, 0, 0, newYorkWinter),
            7 * 86400 - 3600},
        {"de_DE", "Europe/Berlin", NSWeekCalendarUnit, wallClock(2026, 3, 11, 12, 0, 0, berlinWinter),
            wallClock(2026, 3, 9, 0, 0, 0, berlinWinter), 7 * 86400},
        {"en_US", "America/New_York", NSCalendarUnitMonth, wallClock(2026, 3, 20, 8, 0, 0, newYorkSummer),
            wallClock(2026, 3, 1, 0, 0, 0, newYorkWinter), 31 * 86400 - 3600},
        {"de_DE", "Europe/Berlin", NSCalendarUnitYear, wallClock(2026, 6, 15, 8, 0, 0, berlinSummer),
            wallClock(2026, 1, 1, 0, 0, 0, berlinWinter), 365 * 86400},
        {"de_DE", "Europe/Berlin", NSCalendarUnitHour, wallClock(2026, 3, 29, 3, 45, 10, berlinSummer),
            wallClock(2026, 3, 29, 3, 0, 0, berlinSummer), 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone + " unit " + std::to_string(c.unit) + " "
            + std::to_string(c.date));
        device.setLocale(c.locale, c.zone);
        // Both results are declared afresh for each case, so one left over from the case before
        // cannot satisfy the checks.
        RefPtr<NSDate> start;
        NSTimeInterval length = 0;
        ASSERT_TRUE(NSCalendar::currentCalendar()->rangeOfUnit(
            c.unit, &start, &length, NSDate::create(c.date).get()));
        ASSERT_TRUE(start);
        EXPECT_EQ(start->timeIntervalSinceReferenceDate(), c.start);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(CalendarTest, RangeOfAnUnknownUnitOrNoDateIsRefused)
{
    auto calendar = NSCalendar::currentCalendar();
    RefPtr<NSDate> start;
    // No unit has a negative length, so -1 still being there afterwards shows that a refused call
    // wrote nothing.
    NSTimeInterval length = -1;
    EXPECT_FALSE(calendar->rangeOfUnit(NSCalendarUnitEra, &start, &length, NSDate::create(0).get()));
    EXPECT_FALSE(calendar->rangeOfUnit(NSCalendarUnitDay, &start, &length, nullptr));
    EXPECT_FALSE(start);
    EXPECT_EQ(length, -1);
    // Either result may be left out: with null for both, the call still says whether the range
    // exists.
    EXPECT_TRUE(calendar->rangeOfUnit(NSCalendarUnitDay, nullptr, nullptr, NSDate::create(0).get()));
}

TEST_F(CalendarTest, WeekRulesAreTheLocales)
{
    struct Case {
        const char* locale;
        NSUInteger firstWeekday;
        NSUInteger minimumDays;
    };
    // The first number is the weekday a week starts on, with 1 for Sunday and 2 for Monday; the
    // second is how many days of the new year week 1 must have. British English sides with Germany
    // here, so the language alone does not settle the rule.
    const Case cases[] = {{"en_US", 1, 1}, {"de_DE", 2, 4}, {"en_GB", 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // The zone is the same throughout, so the differences can come only from the locale.
        device.setLocale(c.locale, "UTC");
        auto calendar = NSCalendar::currentCalendar();
        EXPECT_EQ(calendar->firstWeekday(), c.firstWeekday);
        EXPECT_EQ(calendar->minimumDaysInFirstWeek(), c.minimumDays);
    }
}

} // namespace
