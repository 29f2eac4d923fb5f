#include "NSCalendar.h"

#include <runtime/ProcessWide.h>

#include <limits>
#include <utility>

#include "ICUConversions.h"
#include "NSDate.h"
#include "NSDateComponents.h"
#include "NSLocale.h"
#include "NSTimeZone.h"

namespace {

// Made afresh for each computation: ICU calendars are not thread-safe, and the
// auto-updating calendar must see the device's settings of the moment.
std::unique_ptr<icu::Calendar> makeCalendar(const NSCalendar& calendar)
{
    // A missing locale or zone is passed on as an empty name. The result can be null, which
    // callers must check before use.
    auto locale = calendar.locale();
    auto zone = calendar.timeZone();
    return foundation::icuCalendar(
        locale ? locale->identifier() : std::string(), zone ? zone->zoneName() : std::string());
}

// ICU fields are 32 bits wide. Without this check a value such as 4294967297 would be cut to 1 and
// give a plausible but wrong date.
bool fitsField(NSInteger value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

using Getter = NSInteger (NSDateComponents::*)() const;

// Ties a getter of the components to its ICU field. The offset applies when a field is set, not
// when an amount is added: month 3 is ICU's month 2, but adding 3 months is adding 3.
struct Part {
    Getter get;
    UCalendarDateFields field;
    int32_t offset; // ICU counts months from 0
};

// Largest first: the order in which parts are added.
constexpr Part parts[] = {
    {&NSDateComponents::era, UCAL_ERA, 0},
    {&NSDateComponents::year, UCAL_YEAR, 0},
    {&NSDateComponents::yearForWeekOfYear, UCAL_YEAR_WOY, 0},
    {&NSDateComponents::month, UCAL_MONTH, -1},
    {&NSDateComponents::weekOfYear, UCAL_WEEK_OF_YEAR, 0},
    {&NSDateComponents::weekOfMonth, UCAL_WEEK_OF_MONTH, 0},
    {&NSDateComponents::weekdayOrdinal, UCAL_DAY_OF_WEEK_IN_MONTH, 0},
    {&NSDateComponents::day, UCAL_DATE, 0},
    {&NSDateComponents::weekday, UCAL_DAY_OF_WEEK, 0},
    {&NSDateComponents::hour, UCAL_HOUR_OF_DAY, 0},
    {&NSDateComponents::minute, UCAL_MINUTE, 0},
    {&NSDateComponents::second, UCAL_SECOND, 0},
};

RefPtr<NSDate> dateOf(const icu::Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    UDate time = calendar.getTime(status);
    return U_SUCCESS(status) ? RefPtr(NSDate::create(foundation::fromUDate(time))) : nullptr;
}

// Sets the time of day to the first instant the day has (midnight, or the
// end of a daylight-saving gap that swallows it).
void toStartOfDay(icu::Calendar& calendar)
{
    // If the clock jumps from 00:00 to 01:00, the day starts at 01:00. The option stays set on
    // this calendar for the rest of the computation.
    calendar.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar.set(UCAL_HOUR_OF_DAY, 0);
    calendar.set(UCAL_MINUTE, 0);
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
}

} // namespace

VM_DEFINE_CLASS(NSCalendar)

void NSCalendar::registerClass(rt::ClassBuilder<NSCalendar>& b)
{
    b.classMethod<&NSCalendar::currentCalendar>("currentCalendar");
    b.classMethod<&NSCalendar::autoupdatingCurrentCalendar>("autoupdatingCurrentCalendar");
    b.method<&NSCalendar::locale>("locale");
    b.method<&NSCalendar::timeZone>("timeZone");
    b.method<&NSCalendar::components>("components:fromDate:");
    b.method<&NSCalendar::dateFromComponents>("dateFromComponents:");
    b.method<&NSCalendar::dateByAddingComponents>("dateByAddingComponents:toDate:options:");
    b.method<&NSCalendar::rangeOfUnit>("rangeOfUnit:startDate:interval:forDate:");
    b.method<&NSCalendar::firstWeekday>("firstWeekday");
    b.method<&NSCalendar::minimumDaysInFirstWeek>("minimumDaysInFirstWeek");
}

Ref<NSCalendar> NSCalendar::create(RefPtr<NSLocale> locale, RefPtr<NSTimeZone> timeZone)
{
    return makeRef<NSCalendar>(std::move(locale), std::move(timeZone));
}

RefPtr<NSCalendar> NSCalendar::currentCalendar(Class)
{
    return create(NSLocale::currentLocale(), NSTimeZone::systemTimeZone());
}

RefPtr<NSCalendar> NSCalendar::autoupdatingCurrentCalendar(Class)
{
    static constinit rt::ProcessWide<RefPtr<NSCalendar>> shared;
    return shared.get([] {
        return RefPtr<NSCalendar>(create(NSLocale::autoupdatingCurrentLocale(), NSTimeZone::localTimeZone()));
    });
}

RefPtr<NSDateComponents> NSCalendar::components(NSCalendarUnit units, NSDate* date) const
{
    auto calendar = makeCalendar(*this);
    if (!date || !calendar)
        return nullptr;
    // ICU calls that receive a failed status do nothing, so one check after the last field covers
    // them all.
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(foundation::toUDate(date->timeIntervalSinceReferenceDate()), status);
    auto result = NSDateComponents::create();
    auto field = [&](NSCalendarUnit unit, UCalendarDateFields icuField,
                     void (NSDateComponents::*set)(NSInteger), int32_t offset = 0) {
        // Any shared bit is enough, so a mask of two units fills the field when either is asked
        // for.
        if (units & unit)
            (result.get()->*set)(calendar->get(icuField, status) + offset);
    };
    field(NSCalendarUnitEra, UCAL_ERA, &NSDateComponents::setEra);
    // This is the year within the era: in the Gregorian calendar 44 BC reads as 44, and only the
    // era tells it from AD 44.
    field(NSCalendarUnitYear, UCAL_YEAR, &NSDateComponents::setYear);
    // ICU's January is 0, so 1 is added.
    field(NSCalendarUnitMonth, UCAL_MONTH, &NSDateComponents::setMonth, 1);
    field(NSCalendarUnitDay, UCAL_DATE, &NSDateComponents::setDay);
    field(NSCalendarUnitHour, UCAL_HOUR_OF_DAY, &NSDateComponents::setHour);
    field(NSCalendarUnitMinute, UCAL_MINUTE, &NSDateComponents::setMinute);
    field(NSCalendarUnitSecond, UCAL_SECOND, &NSDateComponents::setSecond);
    field(NSWeekCalendarUnit | NSCalendarUnitWeekOfYear, UCAL_WEEK_OF_YEAR, &NSDateComponents::setWeekOfYear);
    field(NSCalendarUnitWeekday, UCAL_DAY_OF_WEEK, &NSDateComponents::setWeekday);
    field(NSCalendarUnitWeekdayOrdinal, UCAL_DAY_OF_WEEK_IN_MONTH, &NSDateComponents::setWeekdayOrdinal);
    field(NSCalendarUnitWeekOfMonth, UCAL_WEEK_OF_MONTH, &NSDateComponents::setWeekOfMonth);
    // Can differ from the plain year: under ISO week rules 30 December 2024 lies in week 1 of
    // 2025, so this gives 2025 and the year 2024.
    field(NSCalendarUnitYearForWeekOfYear, UCAL_YEAR_WOY, &NSDateComponents::setYearForWeekOfYear);
    if (U_FAILURE(status))
        return nullptr;
    return result;
}

RefPtr<NSDate> NSCalendar::dateFromComponents(NSDateComponents* components) const
{
    auto calendar = makeCalendar(*this);
    if (!components || !calendar)
        return nullptr;
    // A new ICU calendar starts at the current time; without clearing, parts not given would come
    // from now.
    calendar->clear();
    for (auto& part : parts) {
        NSInteger value = (components->*part.get)();
        if (value == NSUndefinedDateComponent)
            continue;
        // Tested with the offset included, since that is the number handed to ICU.
        if (!fitsField(value + part.offset))
            return nullptr;
        // Where parts disagree, ICU prefers the fields set most recently, so the order of the
        // table counts here too.
        calendar->set(part.field, static_cast<int32_t>(value + part.offset));
    }
    return dateOf(*calendar);
}

RefPtr<NSDate> NSCalendar::dateByAddingComponents(
    NSDateComponents* components, NSDate* date, NSUInteger) const
{
    auto calendar = makeCalendar(*this);
    if (!components || !date || !calendar)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(foundation::toUDate(date->timeIntervalSinceReferenceDate()), status);
    // The order changes results: 30 January 2024 plus one month and one day goes to 29 February,
    // then 1 March. Adding the day first would end on 29 February.
    for (auto& part : parts) {
        NSInteger value = (components->*part.get)();
        if (value == NSUndefinedDateComponent)
            continue;
        // No offset here, because these are amounts. Weekdays are added as days, and weeks of the
        // month and weekday ordinals as weeks.
        if (!fitsField(value))
            return nullptr;
        // The week-based year counts as years when added.
        calendar->add(
            part.field == UCAL_YEAR_WOY ? UCAL_YEAR : part.field, static_cast<int32_t>(value), status);
    }
    return U_SUCCESS(status) ? dateOf(*calendar) : nullptr;
}

// Either output pointer may be null, and neither target is written unless the answer is YES.
BOOL NSCalendar::rangeOfUnit(
    NSCalendarUnit unit, RefPtr<NSDate>* startDate, NSTimeInterval* interval, NSDate* date) const
{
    auto calendar = makeCalendar(*this);
    if (!date || !calendar)
        return NO;
    UErrorCode status = U_ZERO_ERROR;
    UDate time = foundation::toUDate(date->timeIntervalSinceReferenceDate());
    calendar->setTime(time, status);
    UDate start = 0;
    UDate end = 0;
    // Finds the start, steps one unit on and takes the start of that day as the exclusive end.
    // Going through the calendar keeps uneven lengths right: a day that loses an hour to daylight
    // saving measures 82800 seconds, not 86400.
    auto wholeDays = [&](UCalendarDateFields field, auto moveToStart) {
        moveToStart();
        toStartOfDay(*calendar);
        start = calendar->getTime(status);
        calendar->add(field, 1, status);
        // Needed again because adding keeps the wall-clock time: a day that began at 01:00 after a
        // gap would otherwise end at 01:00 on the next.
        toStartOfDay(*calendar);
        end = calendar->getTime(status);
    };
    // Below a day, the unit starts at the last whole hour, minute or second
    // that the clock showed, however the zone's offset runs.
    auto withinDay = [&](double milliseconds, double length) {
        // Subtracts from the instant itself instead of setting fields, so in an hour that the
        // clock shows twice the result stays in the right one.
        start = time - milliseconds;
        end = start + length;
    };
    // Compares whole values, so a mask that combines several units ends in the default case.
    switch (unit) {
    case NSCalendarUnitYear:
        wholeDays(UCAL_YEAR, [&] { calendar->set(UCAL_DAY_OF_YEAR, 1); });
        break;
    case NSCalendarUnitMonth:
        wholeDays(UCAL_MONTH, [&] { calendar->set(UCAL_DATE, 1); });
        break;
    case NSWeekCalendarUnit:
    case NSCalendarUnitWeekOfYear:
    case NSCalendarUnitWeekOfMonth: {
        // Days since the week began, with Sunday as 1. For weeks starting on Monday (2), a
        // Wednesday gives (4 - 2 + 7) % 7 = 2 and a Sunday (1 - 2 + 7) % 7 = 6; the 7 keeps the
        // sum from going negative.
        int32_t intoWeek
            = (calendar->get(UCAL_DAY_OF_WEEK, status) - calendar->getFirstDayOfWeek(status) + 7) % 7;
        // Stepping back by days lets the week start in the previous month or year.
        wholeDays(UCAL_WEEK_OF_YEAR, [&] { calendar->add(UCAL_DATE, -intoWeek, status); });
        break;
    }
    case NSCalendarUnitDay:
    case NSCalendarUnitWeekday:
        wholeDays(UCAL_DATE, [] {});
        break;
    case NSCalendarUnitHour:
        // At 10:15:30.250 this is 900000 + 30000 + 250 = 930250 milliseconds, which leads back to
        // 10:00.
        withinDay(calendar->get(UCAL_MINUTE, status) * 60000.0 + calendar->get(UCAL_SECOND, status) * 1000.0
                + calendar->get(UCAL_MILLISECOND, status),
            3600000.0);
        break;
    case NSCalendarUnitMinute:
        withinDay(
            calendar->get(UCAL_SECOND, status) * 1000.0 + calendar->get(UCAL_MILLISECOND, status), 60000.0);
        break;
    case NSCalendarUnitSecond:
        withinDay(calendar->get(UCAL_MILLISECOND, status), 1000.0);
        break;
    // Era, weekday ordinal and the week-based year end here as well.
    default:
        return NO;
    }
    if (U_FAILURE(status))
        return NO;
    if (startDate)
        *startDate = NSDate::create(foundation::fromUDate(start));
    // ICU times are in milliseconds, the interval in seconds.
    if (interval)
        *interval = (end - start) / 1000.0;
    return YES;
}

NSUInteger NSCalendar::firstWeekday() const
{
    auto calendar = makeCalendar(*this);
    UErrorCode status = U_ZERO_ERROR;
    // Numbered from Sunday as 1, which is also the answer when there is no calendar or ICU fails.
    NSUInteger weekday = calendar ? calendar->getFirstDayOfWeek(status) : 1;
    return U_SUCCESS(status) ? weekday : 1;
}

NSUInteger NSCalendar::minimumDaysInFirstWeek() const
{
    auto calendar = makeCalendar(*this);
    // Decides which week is week 1: with 4, as in ISO rules, a year's opening days belong to the
    // old year's last week if fewer than four of them fall in that week.
    return calendar ? calendar->getMinimalDaysInFirstWeek() : 1;
}
