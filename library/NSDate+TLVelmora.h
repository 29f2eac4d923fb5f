#pragma once

// The date questions every part asks the same way: today, yesterday, in the
// last seven days, in the same week; day arithmetic and day bounds. Loading
// the library adds them to NSDate as the category TLVelmora; the functions
// below are the same operations for C++ callers.
//
// The day and week comparisons use the shared auto-updating calendar, which
// follows later changes of the device's locale and zone; arithmetic and day
// bounds use the current calendar, taken afresh at each call.

#include <foundation/NSCalendar.h>
#include <foundation/NSDate.h>

namespace TLVelmora {

inline constexpr NSTimeInterval secondsInWeek = 604800;

// The shared auto-updating calendar, made on first use and kept.
RefPtr<NSCalendar> currentCalendar();
RefPtr<NSDate> dateYesterday();
RefPtr<NSDate> dateWithDaysBeforeNow(NSInteger days);

// A nil date answers NO or nil.
bool isEqualToDateIgnoringTime(const NSDate*, const NSDate* other);
RefPtr<NSDate> dateByAddingDays(const NSDate*, NSInteger days);
RefPtr<NSDate> dateBySubtractingDays(const NSDate*, NSInteger days);
bool isSameWeekAsDate(const NSDate*, const NSDate* other);
bool isToday(const NSDate*);
bool isYesterday(const NSDate*);
bool isLastWeek(const NSDate*);
bool occuredDaysBeforeToday(const NSDate*, NSUInteger days);
bool dayOccuredDuringLast7Days(const NSDate*);
RefPtr<NSDate> beginningOfDay(const NSDate*);
RefPtr<NSDate> endOfDay(const NSDate*);

} // namespace TLVelmora
