#include "NSDate.h"

#include <cmath>
#include <ctime>
#include <functional>

#include "Clock.h"
#include "NSString.h"

namespace {

const NSDate* asDate(const NSObject* object)
{
    // Null and objects of another class both come back as null, so callers need a single check.
    return dynamic_cast<const NSDate*>(object);
}

} // namespace

VM_DEFINE_CLASS(NSDate)

void NSDate::registerClass(rt::ClassBuilder<NSDate>& b)
{
    b.classMethod<&NSDate::date>("date");
    b.classMethod<&NSDate::dateWithTimeIntervalSinceReferenceDate>("dateWithTimeIntervalSinceReferenceDate:");
    b.classMethod<&NSDate::dateWithTimeIntervalSince1970>("dateWithTimeIntervalSince1970:");
    b.method<&NSDate::timeIntervalSinceReferenceDate>("timeIntervalSinceReferenceDate");
    b.method<&NSDate::timeIntervalSince1970>("timeIntervalSince1970");
    b.method<&NSDate::timeIntervalSinceDate>("timeIntervalSinceDate:");
    b.method<&NSDate::dateByAddingTimeInterval>("dateByAddingTimeInterval:");
    b.method<&NSDate::compare>("compare:");
    b.method<&NSDate::earlierDate>("earlierDate:");
    b.method<&NSDate::laterDate>("laterDate:");
    b.method<&NSDate::description>("description");
}

Ref<NSDate> NSDate::create(NSTimeInterval sinceReferenceDate)
{
    return makeRef<NSDate>(sinceReferenceDate);
}

RefPtr<NSDate> NSDate::date(Class)
{
    return create(foundation::now());
}

RefPtr<NSDate> NSDate::dateWithTimeIntervalSinceReferenceDate(Class, NSTimeInterval interval)
{
    return create(interval);
}

RefPtr<NSDate> NSDate::dateWithTimeIntervalSince1970(Class, NSTimeInterval interval)
{
    // Moves the origin from 1970 to the reference date: passing NSTimeIntervalSince1970 itself
    // stores 0.
    return create(interval - NSTimeIntervalSince1970);
}

NSTimeInterval NSDate::timeIntervalSinceDate(const NSObject* other) const
{
    auto* date = asDate(other);
    // Positive when the receiver is the later one: 10 against 4 gives 6.
    return date ? m_interval - date->m_interval : 0;
}

RefPtr<NSDate> NSDate::dateByAddingTimeInterval(NSTimeInterval interval) const
{
    return create(m_interval + interval);
}

NSComparisonResult NSDate::compare(const NSObject* other) const
{
    auto* date = asDate(other);
    if (!date || m_interval == date->m_interval)
        return NSOrderedSame;
    return m_interval < date->m_interval ? NSOrderedAscending : NSOrderedDescending;
}

RefPtr<NSDate> NSDate::earlierDate(const NSObject* other) const
{
    auto* date = asDate(other);
    // Hands back one of the two existing objects, and the receiver on a tie because the comparison
    // is strict. The const_cast only serves the non-const RefPtr.
    return const_cast<NSDate*>(date && date->m_interval < m_interval ? date : this);
}

RefPtr<NSDate> NSDate::laterDate(const NSObject* other) const
{
    auto* date = asDate(other);
    return const_cast<NSDate*>(date && date->m_interval > m_interval ? date : this);
}

RefPtr<NSString> NSDate::description() const
{
    // Rounds down, not towards zero, so a moment half a second before 1970 becomes -1 and prints
    // as 23:59:59 of the day before.
    double seconds = std::floor(m_interval + NSTimeIntervalSince1970);
    std::tm utc {};
    // Beyond what time_t and tm can hold, the raw interval is the honest answer.
    if (!(std::fabs(seconds) < 1e15))
        return NSString::create(std::to_string(m_interval));
    // The negated comparison above also turns away NaN and infinity, which have no valid
    // conversion to an integer.
    std::time_t time = static_cast<std::time_t>(seconds);
    char text[64];
    // gmtime_r answers null for a year tm cannot hold and strftime answers 0 when the text does
    // not fit; both fall back to the raw interval.
    if (!gmtime_r(&time, &utc) || !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc))
        return NSString::create(std::to_string(m_interval));
    return NSString::create(text);
}

bool NSDate::isEqual(const NSObject* other) const
{
    auto* date = asDate(other);
    return date && date->m_interval == m_interval;
}

size_t NSDate::hash() const
{
    // Equal doubles hash equally, 0.0 and -0.0 included, which keeps this in step with isEqual.
    return std::hash<double>()(m_interval);
}
