/*
 * Exercises the date methods a category adds to NSDate at the moments where local time is awkward:
 * midnight, the edges of a week and the days the clocks change. A test sets a locale, a zone and
 * usually "now" on the simulated device, then builds instants with wallClock and sends messages to
 * the dates. That order matters, because the same instant can be today in one zone and yesterday
 * in another. The last argument of wallClock is the offset from UTC, so an expected value is a
 * fixed instant that does not depend on the zone under test.
 */
#include "support/SimulatedDevice.h"
#include "support/WallClock.h"

#include <NSDate+TLVelmora.h>
#include <system/DeviceLocale.h>

#include <string>

namespace {

// A device without a root whose locale, zone and "now" a test chooses; the
// environment puts them back afterwards.
class DateCategory : public testing::Test {
protected:
    SimulatedDevice device {{.root = SimulatedDevice::Root::None}};
};

// Goes through message dispatch, so the selector has to be registered on NSDate for the answer to
// come back, not just the C++ function to exist.
bool ask(NSTimeInterval date, SEL question)
{
    return msgSend<bool>(NSDate::create(date), question);
}

// Turns a missing date into -1, so a null result shows up as a failed comparison instead of a
// crash. An expected value must therefore not be -1 itself.
NSTimeInterval answer(const RefPtr<NSDate>& date)
{
    return date ? date->timeIntervalSinceReferenceDate() : -1;
}

// One instant and the three answers expected for it. The answers are independent columns:
// yesterday also counts as one of the last seven days, while today does not.
struct DayCase {
    const char* what;
    NSTimeInterval date;
    bool today;
    bool yesterday;
    bool last7Days;
};

// The locale and zone only label a failure here. The caller must already have set the same ones on
// the device, along with "now".
void checkDays(const char* locale, const char* zone, const DayCase* begin, const DayCase* end)
{
    for (auto* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(locale) + " " + zone + ": " + c->what);
        EXPECT_EQ(ask(c->date, "isToday"_sel), c->today);
        EXPECT_EQ(ask(c->date, "isYesterday"_sel), c->yesterday);
        EXPECT_EQ(ask(c->date, "dayOccuredDuringLast7Days"_sel), c->last7Days);
    }
}

// Seven days before today crosses the night the clocks went forward, in
// both zones.
TEST_F(DateCategory, DayTestsAroundMidnightInNewYork)
{
    device.setLocale("en_US", "America/New_York");
    // Today starts at 00:00 summer time on the 10th, and midnight on the 3rd is 167 hours earlier,
    // not 168. Going back a fixed 604800 seconds would land at 23:00 on the 2nd and let that
    // midnight into the window, which the "midnight seven days before today" row rules out.
    device.setNow(wallClock(2026, 3, 10, 0, 30, 0, newYorkSummer));
    const DayCase cases[] = {
        {"23:50 the day before", wallClock(2026, 3, 9, 23, 50, 0, newYorkSummer), false, true, true},
        {"00:10 today", wallClock(2026, 3, 10, 0, 10, 0, newYorkSummer), true, false, false},
        {"the start of today", wallClock(2026, 3, 10, 0, 0, 0, newYorkSummer), true, false, false},
        {"one second before today", wallClock(2026, 3, 9, 23, 59, 59, newYorkSummer), false, true, true},
        {"23:59 the day before yesterday", wallClock(2026, 3, 8, 23, 59, 0, newYorkSummer), false, false,
            true},
        {"midnight seven days before today", wallClock(2026, 3, 3, 0, 0, 0, newYorkWinter), false, false,
            false},
        {"a second later", wallClock(2026, 3, 3, 0, 0, 1, newYorkWinter), false, false, true},
        {"tomorrow", wallClock(2026, 3, 11, 0, 10, 0, newYorkSummer), false, false, false},
    };
    checkDays("en_US", "America/New_York", std::begin(cases), std::end(cases));
}

TEST_F(DateCategory, DayTestsAroundMidnightInBerlin)
{
    device.setLocale("de_DE", "Europe/Berlin");
    // The clocks went forward on the 29th, so yesterday lasts only 23 hours: it starts in winter
    // time and ends in summer time. The last two rows pin the far edge to midnight on the 23rd, to
    // the second.
    device.setNow(wallClock(2026, 3, 30, 0, 30, 0, berlinSummer));
    const DayCase cases[] = {
        {"23:50 the day before", wallClock(2026, 3, 29, 23, 50, 0, berlinSummer), false, true, true},
        {"00:10 today", wallClock(2026, 3, 30, 0, 10, 0, berlinSummer), true, false, false},
        {"the start of yesterday", wallClock(2026, 3, 29, 0, 0, 0, berlinWinter), false, true, true},
        {"midnight seven days before today", wallClock(2026, 3, 23, 0, 0, 0, berlinWinter), false, false,
            false},
        {"a second later", wallClock(2026, 3, 23, 0, 0, 1, berlinWinter), false, false, true},
        {"a second earlier", wallClock(2026, 3, 22, 23, 59, 59, berlinWinter), false, false, false},
    };
    checkDays("de_DE", "Europe/Berlin", std::begin(cases), std::end(cases));
}

// The window runs from midnight the given number of days ago to the start of today, and neither
// end belongs to it. With 30 days and today the 15th of June it starts at midnight on the 16th of
// May: that instant is outside, the next second inside.
TEST_F(DateCategory, TheWindowOfDaysBeforeTodayIsOpenAtBothEnds)
{
    device.setLocale("en_US", "Europe/Berlin");
    device.setNow(wallClock(2026, 6, 15, 14, 0, 0, berlinSummer));
    struct Case {
        NSUInteger days;
        NSTimeInterval date;
        bool inside;
    };
    // A count of 0 leaves an empty window, so even 23:00 yesterday is outside. NSUInteger(-1) is
    // the largest count there is, yet it has to answer no for the same instant that a count of 1
    // accepts.
    const Case cases[] = {
        {1, wallClock(2026, 6, 14, 0, 0, 0, berlinSummer), false},
        {1, wallClock(2026, 6, 14, 0, 0, 1, berlinSummer), true},
        {0, wallClock(2026, 6, 14, 23, 0, 0, berlinSummer), false},
        {30, wallClock(2026, 5, 16, 0, 0, 1, berlinSummer), true},
        {30, wallClock(2026, 5, 16, 0, 0, 0, berlinSummer), false},
        {NSUInteger(-1), wallClock(2026, 6, 14, 0, 0, 1, berlinSummer), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + " days, " + std::to_string(c.date));
        EXPECT_EQ(msgSend<bool>(NSDate::create(c.date), "_occuredDaysBeforeToday:"_sel, c.days), c.inside);
    }
}

// Two conditions have to hold together: the same week number under the device's locale, and less
// than 604800 seconds between the dates. The week number alone would join the 10th of March 2026
// to the 16th of March 2027, both in week 11; the distance alone would join a Saturday to the
// Sunday that opens the next US week.
TEST_F(DateCategory, SameWeekNeedsTheWeekOfTheYearAndLessThanSevenDays)
{
    struct Case {
        const char* what;
        const char* locale;
        const char* zone;
        NSTimeInterval a;
        NSTimeInterval b;
        bool sameWeek;
    };
    const Case cases[] = {
        {"Monday 00:30 to Sunday 23:30", "de_DE", "Europe/Berlin",
            wallClock(2026, 3, 9, 0, 30, 0, berlinWinter), wallClock(2026, 3, 15, 23, 30, 0, berlinWinter),
            true},
        {"Saturday and Sunday, German weeks", "de_DE", "Europe/Berlin",
            wallClock(2026, 3, 7, 12, 0, 0, berlinWinter), wallClock(2026, 3, 8, 12, 0, 0, berlinWinter),
            true},
        {"Saturday and Sunday, US weeks", "en_US", "America/New_York",
            wallClock(2026, 3, 7, 12, 0, 0, newYorkWinter), wallClock(2026, 3, 8, 12, 0, 0, newYorkSummer),
            false},
        // The week the clocks go back lasts an hour longer than 604800 seconds.
        {"exactly 604800 seconds in one week", "en_US", "America/New_York",
            wallClock(2026, 11, 1, 0, 0, 0, newYorkSummer), wallClock(2026, 11, 7, 23, 0, 0, newYorkWinter),
            false},
        {"one second less", "en_US", "America/New_York", wallClock(2026, 11, 1, 0, 0, 1, newYorkSummer),
            wallClock(2026, 11, 7, 23, 0, 0, newYorkWinter), true},
        {"week 11 of two years", "de_DE", "Europe/Berlin", wallClock(2026, 3, 10, 12, 0, 0, berlinWinter),
            wallClock(2027, 3, 16, 12, 0, 0, berlinWinter), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The locale decides which day opens a week, so it has to be in place before either date
        // is asked.
        device.setLocale(c.locale, c.zone);
        auto a = NSDate::create(c.a);
        auto b = NSDate::create(c.b);
        // Asked in both directions, because the distance is negative one way round and the answer
        // must not depend on which date is the receiver.
        EXPECT_EQ(msgSend<bool>(a, "isSameWeekAsDate:"_sel, b.get()), c.sameWeek);
        EXPECT_EQ(msgSend<bool>(b, "isSameWeekAsDate:"_sel, a.get()), c.sameWeek);
    }
}

// The answer comes from the week that holds the day seven days ago, here the 4th of March, and not
// from a distance in days. That week is the 2nd to the 8th in Germany and the 1st to the 7th in
// the US, so the 8th is last week in one and this week in the other.
TEST_F(DateCategory, LastWeekIsTheWeekOfSevenDaysAgo)
{
    struct Case {
        const char* locale;
        const char* zone;
        int offset;
        int day;
        bool lastWeek;
    };
    // Now is Wednesday 2026-03-11 at noon; Sunday the 8th opens a week in the US only.
    const Case cases[] = {
        {"de_DE", "Europe/Berlin", berlinWinter, 3, true},
        {"de_DE", "Europe/Berlin", berlinWinter, 8, true},
        {"de_DE", "Europe/Berlin", berlinWinter, 9, false},
        {"de_DE", "Europe/Berlin", berlinWinter, 11, false},
        {"en_US", "America/New_York", newYorkWinter, 3, true},
        {"en_US", "America/New_York", newYorkSummer, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " March " + std::to_string(c.day));
        device.setLocale(c.locale, c.zone);
        // The offset in a case belongs to the day of that case, not to "now". New York changed its
        // clocks on the 8th, so the 11th is in summer time even for the case of the 3rd, while
        // Berlin is still in winter time on both days.
        int nowOffset = c.offset == berlinWinter ? berlinWinter : newYorkSummer;
        device.setNow(wallClock(2026, 3, 11, 12, 0, 0, nowOffset));
        EXPECT_EQ(ask(wallClock(2026, 3, c.day, 12, 0, 0, c.offset), "isLastWeek"_sel), c.lastWeek);
    }
}

// Adding days moves the calendar day and keeps the local time, whatever the number of hours in
// between. From 22:15 on the 7th to 22:15 on the 8th in New York is 23 hours; the two days over
// the October change in Berlin are 49.
TEST_F(DateCategory, DayArithmeticKeepsTheWallClock)
{
    struct Case {
        const char* zone;
        NSTimeInterval date;
        NSInteger days;
        NSTimeInterval expected;
    };
    const Case cases[] = {
        {"America/New_York", wallClock(2026, 3, 7, 22, 15, 0, newYorkWinter), 1,
            wallClock(2026, 3, 8, 22, 15, 0, newYorkSummer)},
        {"Europe/Berlin", wallClock(2026, 3, 29, 8, 0, 0, berlinSummer), -1,
            wallClock(2026, 3, 28, 8, 0, 0, berlinWinter)},
        {"Europe/Berlin", wallClock(2026, 10, 24, 23, 30, 0, berlinSummer), 2,
            wallClock(2026, 10, 26, 23, 30, 0, berlinWinter)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.date));
        device.setLocale("en_US", c.zone);
        auto date = NSDate::create(c.date);
        EXPECT_EQ(answer(msgSend<RefPtr<NSDate>>(date, "dateByAddingDays:"_sel, c.days)), c.expected);
        // Subtracting the negated count must land on the same instant as adding it, so both
        // selectors are held to one expected value and both take a count of either sign.
        EXPECT_EQ(answer(msgSend<RefPtr<NSDate>>(date, "dateBySubtractingDays:"_sel, -c.days)), c.expected);
    }
    // The class methods start from the device's "now" instead of a receiver, and keep its time of
    // day too: 09:00 stays 09:00 although the seven days hold only 167 hours.
    device.setLocale("en_US", "America/New_York");
    device.setNow(wallClock(2026, 3, 10, 9, 0, 0, newYorkSummer));
    EXPECT_EQ(
        answer(msgSend<RefPtr<NSDate>>(NSDate::classObject(), "dateWithDaysBeforeNow:"_sel, NSInteger(7))),
        wallClock(2026, 3, 3, 9, 0, 0, newYorkWinter));
    device.setLocale("de_DE", "Europe/Berlin");
    device.setNow(wallClock(2026, 3, 29, 10, 0, 0, berlinSummer));
    EXPECT_EQ(answer(msgSend<RefPtr<NSDate>>(NSDate::classObject(), "dateYesterday"_sel)),
        wallClock(2026, 3, 28, 10, 0, 0, berlinWinter));
}

// The end is found from the next local midnight, not by adding a fixed length to the beginning. It
// lies 82799 seconds after the beginning on the 23-hour days in March, 89999 on the 25-hour day in
// November and 86399 on the 15th of June. That last case also shows that a date already at
// midnight is its own beginning.
TEST_F(DateCategory, DayBoundsAreLocalMidnightAndOneSecondBeforeTheNext)
{
    struct Case {
        const char* zone;
        NSTimeInterval date;
        NSTimeInterval beginning;
        NSTimeInterval end;
    };
    const Case cases[] = {
        {"America/New_York", wallClock(2026, 3, 8, 15, 0, 0, newYorkSummer),
            wallClock(2026, 3, 8, 0, 0, 0, newYorkWinter), wallClock(2026, 3, 8, 23, 59, 59, newYorkSummer)},
        {"America/New_York", wallClock(2026, 11, 1, 12, 0, 0, newYorkWinter),
            wallClock(2026, 11, 1, 0, 0, 0, newYorkSummer),
            wallClock(2026, 11, 1, 23, 59, 59, newYorkWinter)},
        {"Europe/Berlin", wallClock(2026, 3, 29, 15, 0, 0, berlinSummer),
            wallClock(2026, 3, 29, 0, 0, 0, berlinWinter), wallClock(2026, 3, 29, 23, 59, 59, berlinSummer)},
        {"Europe/Berlin", wallClock(2026, 6, 15, 0, 0, 0, berlinSummer),
            wallClock(2026, 6, 15, 0, 0, 0, berlinSummer), wallClock(2026, 6, 15, 23, 59, 59, berlinSummer)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.date));
        device.setLocale("en_US", c.zone);
        auto date = NSDate::create(c.date);
        EXPECT_EQ(answer(msgSend<RefPtr<NSDate>>(date, "beginningOfDay"_sel)), c.beginning);
        EXPECT_EQ(answer(msgSend<RefPtr<NSDate>>(date, "endOfDay"_sel)), c.end);
    }
}

TEST_F(DateCategory, TheSharedCalendarIsKeptAndFollowsTheDevice)
{
    // The calendar is fetched while the device is in New York, so the answers after the move to
    // Berlin show that keeping it does not freeze its zone.
    device.setLocale("en_US", "America/New_York");
    auto calendar = msgSend<RefPtr<NSCalendar>>(NSDate::classObject(), "currentCalendar"_sel);
    ASSERT_TRUE(calendar);
    EXPECT_EQ(msgSend<RefPtr<NSCalendar>>(NSDate::classObject(), "currentCalendar"_sel), calendar);
    // 23:30 on the 9th in New York is 04:30 on the 10th in Berlin.
    device.setNow(wallClock(2026, 3, 10, 3, 30, 0, 0));
    // 20:00 UTC is 16:00 in New York and 21:00 in Berlin, on the 9th in both. The date's own day
    // stays the same, so it is the day of "now" that changes the answer.
    NSTimeInterval afternoon = wallClock(2026, 3, 9, 20, 0, 0, 0);
    EXPECT_TRUE(ask(afternoon, "isToday"_sel));
    // Changes the zone alone: "now" stays the same instant, and nothing asks for the calendar
    // again before the next question.
    device::setTimeZone("Europe/Berlin");
    EXPECT_FALSE(ask(afternoon, "isToday"_sel));
    EXPECT_TRUE(ask(afternoon, "isYesterday"_sel));
}

// Calls the functions directly so that null reaches them as the receiver; in Objective-C a message
// to nil returns zero without running the method. Tests answer false and date results come back
// null.
TEST_F(DateCategory, NoDateAnswersNo)
{
    EXPECT_FALSE(TLVelmora::isEqualToDateIgnoringTime(nullptr, NSDate::date().get()));
    EXPECT_FALSE(TLVelmora::isSameWeekAsDate(NSDate::date().get(), nullptr));
    EXPECT_FALSE(TLVelmora::isToday(nullptr));
    EXPECT_FALSE(TLVelmora::dayOccuredDuringLast7Days(nullptr));
    EXPECT_FALSE(TLVelmora::beginningOfDay(nullptr));
    EXPECT_FALSE(TLVelmora::endOfDay(nullptr));
    // A count this large leaves no date to return, so the result is null instead of a
    // wrapped-around day.
    EXPECT_FALSE(TLVelmora::dateBySubtractingDays(NSDate::date().get(), NSIntegerMax));
}

} // namespace
