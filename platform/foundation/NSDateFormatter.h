#pragma once

// Dates as text, in a locale's own styles or in an ICU pattern. Setting a
// style drops the pattern and setting a pattern overrides the styles, so the
// last one set decides. Relative formatting writes the locale's own words for
// the days near today ("Yesterday", "Gestern"). Without its own locale or zone
// the formatter follows the device's at each use.

#include <runtime/ClassBuilder.h>

#include <memory>
#include <mutex>
#include <string>

#include "FoundationTypes.h"
#include "NSLocale.h"
#include "NSTimeZone.h"

class NSDate;
class NSString;

namespace foundation {
struct DateFormatterCache;
}

enum NSDateFormatterStyle : NSUInteger {
    NSDateFormatterNoStyle = 0,
    NSDateFormatterShortStyle = 1,
    NSDateFormatterMediumStyle = 2,
    NSDateFormatterLongStyle = 3,
    NSDateFormatterFullStyle = 4,
};

class NSDateFormatter : public NSObject {
    VM_DECLARE_CLASS(NSDateFormatter, NSObject)
public:
    static Ref<NSDateFormatter> create();
    // The locale's own pattern for the fields a template (an ICU skeleton such
    // as "EEEEMMMMd") names; nil for a nil template or an unknown locale.
    static RefPtr<NSString> dateFormatFromTemplate(
        Class, NSString* dateTemplate, NSUInteger options, NSLocale*);

    NSDateFormatterStyle dateStyle() const;
    void setDateStyle(NSDateFormatterStyle);
    NSDateFormatterStyle timeStyle() const;
    void setTimeStyle(NSDateFormatterStyle);
    // The pattern set, or the one the styles make for the locale of the moment.
    RefPtr<NSString> dateFormat() const;
    // Nil or empty goes back to the styles.
    void setDateFormat(NSString*);
    BOOL doesRelativeDateFormatting() const;
    void setDoesRelativeDateFormatting(BOOL);
    // The locale and zone set, or the device's of the moment.
    RefPtr<NSLocale> locale() const;
    void setLocale(NSLocale*);
    RefPtr<NSTimeZone> timeZone() const;
    void setTimeZone(NSTimeZone*);

    // Empty with no style and no pattern; nil for a nil date.
    RefPtr<NSString> stringFromDate(NSDate*) const;

    ~NSDateFormatter() override;

protected:
    NSDateFormatter();

private:
    // Under the lock.
    std::string localeIdentifier() const;
    std::string zoneName() const;

    mutable std::mutex m_lock;
    NSDateFormatterStyle m_dateStyle {NSDateFormatterNoStyle};
    NSDateFormatterStyle m_timeStyle {NSDateFormatterNoStyle};
    std::string m_dateFormat;
    bool m_relative {false};
    RefPtr<NSLocale> m_locale;
    RefPtr<NSTimeZone> m_timeZone;
    // The last ICU formatter made, kept while the settings stay the same.
    mutable std::unique_ptr<foundation::DateFormatterCache> m_cache;
};
