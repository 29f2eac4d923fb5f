/*
 * A plain record of date parts, each an independent integer with a getter and a setter. Nothing
 * here derives one part from another: setting the day leaves the weekday as it was. There is no
 * lock, so threads that share an object have to coordinate their writes themselves.
 */
#pragma once

// The parts of a date as a calendar names them. A part that was not set or
// not asked for holds NSUndefinedDateComponent.

#include <runtime/ClassBuilder.h>

#include "FoundationTypes.h"

// The largest integer marks an absent part because 0 and negative numbers can be meant as values.
// Test for it before doing arithmetic: adding 1 to it overflows.
inline constexpr NSInteger NSUndefinedDateComponent = NSIntegerMax;

class NSDateComponents : public NSObject {
    VM_DECLARE_CLASS(NSDateComponents, NSObject)
public:
    static Ref<NSDateComponents> create();

    NSInteger era() const { return m_era; }
    NSInteger year() const { return m_year; }
    NSInteger month() const { return m_month; }
    NSInteger day() const { return m_day; }
    NSInteger hour() const { return m_hour; }
    NSInteger minute() const { return m_minute; }
    NSInteger second() const { return m_second; }
    NSInteger weekday() const { return m_weekday; }
    NSInteger weekdayOrdinal() const { return m_weekdayOrdinal; }
    NSInteger weekOfMonth() const { return m_weekOfMonth; }
    NSInteger weekOfYear() const { return m_weekOfYear; }
    NSInteger yearForWeekOfYear() const { return m_yearForWeekOfYear; }
    // The older name of the week of the year.
    NSInteger week() const { return m_weekOfYear; }

    // The setters store what they get, without range check or carry: setMonth(13) reads back as 13
    // and leaves the year alone. Passing NSUndefinedDateComponent clears a part again.
    void setEra(NSInteger value) { m_era = value; }
    void setYear(NSInteger value) { m_year = value; }
    void setMonth(NSInteger value) { m_month = value; }
    void setDay(NSInteger value) { m_day = value; }
    void setHour(NSInteger value) { m_hour = value; }
    void setMinute(NSInteger value) { m_minute = value; }
    void setSecond(NSInteger value) { m_second = value; }
    void setWeekday(NSInteger value) { m_weekday = value; }
    void setWeekdayOrdinal(NSInteger value) { m_weekdayOrdinal = value; }
    void setWeekOfMonth(NSInteger value) { m_weekOfMonth = value; }
    void setWeekOfYear(NSInteger value) { m_weekOfYear = value; }
    void setYearForWeekOfYear(NSInteger value) { m_yearForWeekOfYear = value; }
    // Shares the field of setWeekOfYear; a separate one would let the two names disagree.
    void setWeek(NSInteger value) { m_weekOfYear = value; }

protected:
    NSDateComponents() = default;

private:
    // These initialisers are what makes an untouched part read as undefined, so a field added
    // without one would hold an arbitrary number.
    NSInteger m_era {NSUndefinedDateComponent};
    NSInteger m_year {NSUndefinedDateComponent};
    NSInteger m_month {NSUndefinedDateComponent};
    NSInteger m_day {NSUndefinedDateComponent};
    NSInteger m_hour {NSUndefinedDateComponent};
    NSInteger m_minute {NSUndefinedDateComponent};
    NSInteger m_second {NSUndefinedDateComponent};
    NSInteger m_weekday {NSUndefinedDateComponent};
    NSInteger m_weekdayOrdinal {NSUndefinedDateComponent};
    NSInteger m_weekOfMonth {NSUndefinedDateComponent};
    NSInteger m_weekOfYear {NSUndefinedDateComponent};
    NSInteger m_yearForWeekOfYear {NSUndefinedDateComponent};
};
