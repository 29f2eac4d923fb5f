#pragma once

// Calendar arithmetic over ICU, in the calendar system, week rules and time
// zone of a locale and a zone. The current calendar takes the device's locale
// and zone when it is made; the auto-updating calendar is a single object that
// reads them each time it computes, so it follows a change without being made
// again.

#include <runtime/ClassBuilder.h>

#include "FoundationTypes.h"
#include "NSLocale.h"
#include "NSTimeZone.h"

class NSDate;
class NSDateComponents;

using NSCalendarUnit = NSUInteger;
inline constexpr NSCalendarUnit NSCalendarUnitEra = 1 << 1;
inline constexpr NSCalendarUnit NSCalendarUnitYear = 1 << 2;
inline constexpr NSCalendarUnit NSCalendarUnitMonth = 1 << 3;
inline constexpr NSCalendarUnit NSCalendarUnitDay = 1 << 4;
inline constexpr NSCalendarUnit NSCalendarUnitHour = 1 << 5;
inline constexpr NSCalendarUnit NSCalendarUnitMinute = 1 << 6;
inline constexpr NSCalendarUnit NSCalendarUnitSecond = 1 << 7;
// The older week unit: the week of the year.
inline constexpr NSCalendarUnit NSWeekCalendarUnit = 1 << 8;
inline constexpr NSCalendarUnit NSCalendarUnitWeekday = 1 << 9;
inline constexpr NSCalendarUnit NSCalendarUnitWeekdayOrdinal = 1 << 10;
inline constexpr NSCalendarUnit NSCalendarUnitWeekOfMonth = 1 << 12;
inline constexpr NSCalendarUnit NSCalendarUnitWeekOfYear = 1 << 13;
inline constexpr NSCalendarUnit NSCalendarUnitYearForWeekOfYear = 1 << 14;

class NSCalendar : public NSObject {
    VM_DECLARE_CLASS(NSCalendar, NSObject)
public:
    static RefPtr<NSCalendar> currentCalendar(Class = nullptr);
    static RefPtr<NSCalendar> autoupdatingCurrentCalendar(Class = nullptr);
    static Ref<NSCalendar> create(RefPtr<NSLocale>, RefPtr<NSTimeZone>);

    RefPtr<NSLocale> locale() const { return m_locale; }
    RefPtr<NSTimeZone> timeZone() const { return m_timeZone; }

    // Nil for a nil date; parts not asked for are undefined.
    RefPtr<NSDateComponents> components(NSCalendarUnit, NSDate*) const;
    // Parts not given take ICU's defaults (1970-01-01 00:00:00); nil when the
    // parts cannot make a date.
    RefPtr<NSDate> dateFromComponents(NSDateComponents*) const;
    // Adds the parts that are set, largest first; days keep the wall-clock time.
    RefPtr<NSDate> dateByAddingComponents(NSDateComponents*, NSDate*, NSUInteger options) const;
    // The start and length of the unit that holds the date: era-less units from
    // the year down to the second. NO for another unit or a nil date.
    BOOL rangeOfUnit(NSCalendarUnit, RefPtr<NSDate>* startDate, NSTimeInterval* interval, NSDate*) const;
    NSUInteger firstWeekday() const;
    NSUInteger minimumDaysInFirstWeek() const;

protected:
    NSCalendar() = default;
    NSCalendar(RefPtr<NSLocale> locale, RefPtr<NSTimeZone> timeZone)
        : m_locale(std::move(locale))
        , m_timeZone(std::move(timeZone))
    {
    }

private:
    RefPtr<NSLocale> m_locale;
    RefPtr<NSTimeZone> m_timeZone;
};
