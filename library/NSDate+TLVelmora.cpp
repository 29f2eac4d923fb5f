/*
 * Answers day and week questions about dates by splitting them into calendar components, and moves
 * dates by whole calendar days. Today and yesterday reduce to one day comparison, last week to one
 * week comparison, and the day shifts all end in dateByAddingDays. At load the same functions are
 * registered as messages of NSDate.
 */
#include "NSDate+TLVelmora.h"

#include <foundation/NSDateComponents.h>
#include <runtime/ClassBuilder.h>
#include <runtime/ProcessWide.h>

#include <cmath>
#include <limits>

namespace TLVelmora {
namespace {

// Both comparisons request this one set, so a field they read must be listed here.
constexpr NSCalendarUnit comparedUnits = NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay
    | NSCalendarUnitHour | NSCalendarUnitMinute | NSCalendarUnitSecond | NSCalendarUnitWeekOfYear
    | NSCalendarUnitWeekday | NSCalendarUnitWeekdayOrdinal;

RefPtr<NSDateComponents> dayComponent(NSInteger days)
{
    auto components = NSDateComponents::create();
    components->setDay(days);
    return components;
}

NSDate* mutableDate(const NSDate* date)
{
    return const_cast<NSDate*>(date);
}

} // namespace

RefPtr<NSCalendar> currentCalendar()
{
    static constinit rt::ProcessWide<RefPtr<NSCalendar>> shared;
    return shared.get([] { return NSCalendar::autoupdatingCurrentCalendar(); });
}

RefPtr<NSDate> dateYesterday()
{
    return dateWithDaysBeforeNow(1);
}

RefPtr<NSDate> dateWithDaysBeforeNow(NSInteger days)
{
    return dateBySubtractingDays(NSDate::date().get(), days);
}

bool isEqualToDateIgnoringTime(const NSDate* date, const NSDate* other)
{
    auto calendar = currentCalendar();
    auto mine = calendar->components(comparedUnits, mutableDate(date));
    auto theirs = calendar->components(comparedUnits, mutableDate(other));
    // Only the calendar day counts: 00:01 and 23:59 of one day are equal, while 23:59 and 00:01
    // two minutes later are not.
    return mine && theirs && mine->year() == theirs->year() && mine->month() == theirs->month()
        && mine->day() == theirs->day();
}

RefPtr<NSDate> dateByAddingDays(const NSDate* date, NSInteger days)
{
    // Adding calendar days rather than multiples of 86400 seconds keeps the local time of day when
    // the clocks change. A negative count goes back.
    return NSCalendar::currentCalendar()->dateByAddingComponents(
        dayComponent(days).get(), mutableDate(date), 0);
}

RefPtr<NSDate> dateBySubtractingDays(const NSDate* date, NSInteger days)
{
    // The smallest NSInteger has no positive counterpart, so negating it would overflow.
    if (days == std::numeric_limits<NSInteger>::min())
        return nullptr;
    return dateByAddingDays(date, -days);
}

bool isSameWeekAsDate(const NSDate* date, const NSDate* other)
{
    auto calendar = currentCalendar();
    auto mine = calendar->components(comparedUnits, mutableDate(date));
    auto theirs = calendar->components(comparedUnits, mutableDate(other));
    if (!mine || !theirs || mine->weekOfYear() != theirs->weekOfYear())
        return false;
    // The year is not compared: the distance keeps weeks of other years apart.
    return std::fabs(date->timeIntervalSinceDate(other)) < secondsInWeek;
}

bool isToday(const NSDate* date)
{
    return isEqualToDateIgnoringTime(date, NSDate::date().get());
}

bool isYesterday(const NSDate* date)
{
    return isEqualToDateIgnoringTime(date, dateYesterday().get());
}

bool isLastWeek(const NSDate* date)
{
    // This means the previous calendar week, not the last seven days: asked on a Wednesday, it
    // accepts the Monday nine days back, which shares a week with the Wednesday before.
    return isSameWeekAsDate(date, NSDate::date()->dateByAddingTimeInterval(-secondsInWeek).get());
}

bool occuredDaysBeforeToday(const NSDate* date, NSUInteger days)
{
    // A larger count would not fit the signed type it is converted to below; up to this limit the
    // negation cannot overflow.
    if (!date || days > static_cast<NSUInteger>(std::numeric_limits<NSInteger>::max()))
        return false;
    auto calendar = NSCalendar::currentCalendar();
    RefPtr<NSDate> startOfToday;
    if (!calendar->rangeOfUnit(NSCalendarUnitDay, &startOfToday, nullptr, NSDate::date().get()))
        return false;
    auto lowerLimit = calendar->dateByAddingComponents(
        dayComponent(-static_cast<NSInteger>(days)).get(), startOfToday.get(), 0);
    // Both ends are excluded. On 10 May with 7 days, the date must be after 3 May 00:00 and before
    // 10 May 00:00, so today never counts.
    return lowerLimit && date->compare(lowerLimit.get()) == NSOrderedDescending
        && date->compare(startOfToday.get()) == NSOrderedAscending;
}

bool dayOccuredDuringLast7Days(const NSDate* date)
{
    return occuredDaysBeforeToday(date, 7);
}

RefPtr<NSDate> beginningOfDay(const NSDate* date)
{
    auto calendar = NSCalendar::currentCalendar();
    // With only year, month and day requested, the time is left out and the rebuilt date falls at
    // the start of the day.
    auto day = calendar->components(
        NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay, mutableDate(date));
    return day ? calendar->dateFromComponents(day.get()) : nullptr;
}

RefPtr<NSDate> endOfDay(const NSDate* date)
{
    auto start = beginningOfDay(date);
    // The next day is found by the calendar, so days of 23 or 25 hours end correctly; one second
    // back then gives 23:59:59.
    auto next = NSCalendar::currentCalendar()->dateByAddingComponents(dayComponent(1).get(), start.get(), 0);
    return next ? next->dateByAddingTimeInterval(-1) : nullptr;
}

} // namespace TLVelmora

namespace {

using namespace TLVelmora;

// The category's messages, added to NSDate when the library loads.
[[maybe_unused]] const bool s_categoryAdded = rt::addCategory<NSDate>([](rt::ClassBuilder<NSDate>& b) {
    b.classMethod<&currentCalendar>("currentCalendar");
    b.classMethod<&dateYesterday>("dateYesterday");
    b.classMethod<&dateWithDaysBeforeNow>("dateWithDaysBeforeNow:");
    // For the instance messages the receiving date is the function's first parameter.
    b.method<&isEqualToDateIgnoringTime>("isEqualToDateIgnoringTime:");
    b.method<&dateByAddingDays>("dateByAddingDays:");
    b.method<&dateBySubtractingDays>("dateBySubtractingDays:");
    b.method<&isSameWeekAsDate>("isSameWeekAsDate:");
    b.method<&isToday>("isToday");
    b.method<&isYesterday>("isYesterday");
    b.method<&isLastWeek>("isLastWeek");
    b.method<&occuredDaysBeforeToday>("_occuredDaysBeforeToday:");
    b.method<&dayOccuredDuringLast7Days>("dayOccuredDuringLast7Days");
    b.method<&beginningOfDay>("beginningOfDay");
    b.method<&endOfDay>("endOfDay");
});

} // namespace
