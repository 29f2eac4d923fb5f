#pragma once

// A moment, as seconds since the reference date 2001-01-01 00:00:00 UTC.

#include <runtime/ClassBuilder.h>

#include "Clock.h"
#include "FoundationTypes.h"

class NSString;

// Add it to go from reference-date seconds to 1970 seconds, subtract it to go back.
inline constexpr NSTimeInterval NSTimeIntervalSince1970 = foundation::referenceDateSince1970;

class NSDate : public NSObject {
    VM_DECLARE_CLASS(NSDate, NSObject)
public:
    static Ref<NSDate> create(NSTimeInterval sinceReferenceDate);
    // Now, on the platform's clock.
    static RefPtr<NSDate> date(Class = nullptr);
    static RefPtr<NSDate> dateWithTimeIntervalSinceReferenceDate(Class, NSTimeInterval);
    static RefPtr<NSDate> dateWithTimeIntervalSince1970(Class, NSTimeInterval);

    NSTimeInterval timeIntervalSinceReferenceDate() const { return m_interval; }
    NSTimeInterval timeIntervalSince1970() const { return m_interval + NSTimeIntervalSince1970; }
    // Against a nil or non-date argument these answer 0, same and the receiver.
    NSTimeInterval timeIntervalSinceDate(const NSObject*) const;
    RefPtr<NSDate> dateByAddingTimeInterval(NSTimeInterval) const;
    NSComparisonResult compare(const NSObject*) const;
    RefPtr<NSDate> earlierDate(const NSObject*) const;
    RefPtr<NSDate> laterDate(const NSObject*) const;
    // "2001-01-01 00:00:00 +0000"
    RefPtr<NSString> description() const;

    bool isEqual(const NSObject*) const override;
    size_t hash() const override;

protected:
    NSDate() = default;
    explicit NSDate(NSTimeInterval interval)
        : m_interval(interval)
    {
    }

private:
    // The default of 0 is the reference date itself, not the current time.
    NSTimeInterval m_interval {0};
};
