/*
 * Turns dates into text through ICU formatters that are built from a snapshot of the settings and
 * kept until the settings change. stringFromDate takes the lock, gathers pattern, styles, locale
 * and zone into Settings, and rebuilds the cache when the key differs. It then tries a word for
 * the day if relative formatting applies, and otherwise uses the ordinary format. Setters only
 * store values; they need not touch the cache, because the key comparison notices the change.
 */
#include "NSDateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpleformatter.h>
#include <unicode/smpdtfmt.h>

#include <cstdlib>

#include "Clock.h"
#include "DeviceSettings.h"
#include "ICUConversions.h"
#include "NSDate.h"
#include "NSLocale.h"
#include "NSString.h"
#include "NSTimeZone.h"

// ICU's own relative date format measures "today" on the system clock, not
// on the platform's, so the relative words are chosen here: the day's
// distance from the platform's today in the formatter's zone picks ICU's word
// for that day, and ICU's styles write every other date.
namespace foundation {

struct DateFormatterCache {
    // The settings the members below were built from, as Settings::key writes them.
    std::string key;
    std::unique_ptr<icu::DateFormat> format;
    // For relative formatting only.
    std::unique_ptr<icu::Calendar> calendar;
    // Null if ICU could not supply it, which makes dayWord answer empty and the ordinary format
    // take over.
    std::unique_ptr<icu::RelativeDateTimeFormatter> dayWords;
    std::unique_ptr<icu::DateFormat> timeFormat;
    // The locale's pattern for joining a time, argument 0, and a date, argument 1, such as "{1},
    // {0}".
    std::unique_ptr<icu::SimpleFormatter> dateTimeGlue;
};

} // namespace foundation

namespace {

icu::DateFormat::EStyle icuStyle(NSDateFormatterStyle style)
{
    switch (style) {
    case NSDateFormatterShortStyle:
        return icu::DateFormat::kShort;
    case NSDateFormatterMediumStyle:
        return icu::DateFormat::kMedium;
    case NSDateFormatterLongStyle:
        return icu::DateFormat::kLong;
    case NSDateFormatterFullStyle:
        return icu::DateFormat::kFull;
    case NSDateFormatterNoStyle:
        break;
    }
    // kNone tells ICU to leave that half of the date and time out.
    return icu::DateFormat::kNone;
}

NSDateFormatterStyle validStyle(NSDateFormatterStyle style)
{
    // The enum's base type is unsigned, so one upper bound is enough: 7 becomes
    // NSDateFormatterNoStyle.
    return style <= NSDateFormatterFullStyle ? style : NSDateFormatterNoStyle;
}

// A copy of all that shapes the output, so formatters can be made from it without reading the
// object's fields again.
struct Settings {
    std::string pattern;
    NSDateFormatterStyle dateStyle;
    NSDateFormatterStyle timeStyle;
    bool relative;
    std::string locale;
    std::string zone;

    std::string key() const
    {
        // The styles are single digits, as validStyle keeps them within 0 to 4, and so need no
        // separator. Medium date, short time, relative, en_US and UTC with no pattern give
        // "\n21r\nen_US\nUTC". A setting that affects the output must be part of this key, or a
        // stale formatter would be reused.
        return pattern + '\n' + std::to_string(dateStyle) + std::to_string(timeStyle) + (relative ? "r" : "")
            + '\n' + locale + '\n' + zone;
    }
};

// Null when there is nothing to write (no pattern and no style) or ICU fails.
std::unique_ptr<icu::DateFormat> makeFormat(const Settings& settings)
{
    auto locale = foundation::icuLocale(settings.locale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateFormat> format;
    // A pattern wins over the styles, which are then ignored.
    if (!settings.pattern.empty())
        format = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString::fromUTF8(settings.pattern), locale, status);
    else if (settings.dateStyle != NSDateFormatterNoStyle || settings.timeStyle != NSDateFormatterNoStyle)
        format.reset(icu::DateFormat::createDateTimeInstance(
            icuStyle(settings.dateStyle), icuStyle(settings.timeStyle), locale));
    // createDateTimeInstance has no status argument and reports failure as null, so both checks
    // are needed.
    if (!format || U_FAILURE(status))
        return nullptr;
    // ICU takes ownership of the zone, hence the release.
    format->adoptTimeZone(foundation::icuTimeZoneOrUTC(settings.zone).release());
    return format;
}

std::unique_ptr<foundation::DateFormatterCache> makeCache(const Settings& settings)
{
    auto cache = std::make_unique<foundation::DateFormatterCache>();
    cache->key = settings.key();
    // Made for relative formatting too, since days without a word are written with it.
    cache->format = makeFormat(settings);
    if (!settings.relative)
        return cache;
    auto locale = foundation::icuLocale(settings.locale);
    UErrorCode status = U_ZERO_ERROR;
    // Uses the formatter's zone, because the calendar decides where one day ends and the next
    // begins.
    cache->calendar = foundation::icuCalendar(settings.locale, settings.zone);
    // The words stand at the start of the text, where they are capitalised.
    cache->dayWords = std::make_unique<icu::RelativeDateTimeFormatter>(
        locale, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
    if (U_FAILURE(status))
        cache->dayWords = nullptr;
    if (settings.timeStyle != NSDateFormatterNoStyle) {
        // Writes the time alone, to be joined to the day's word. With no time style this stays
        // null and the word stands by itself.
        cache->timeFormat = makeFormat(
            {{}, NSDateFormatterNoStyle, settings.timeStyle, false, settings.locale, settings.zone});
        // ICU calls do nothing when handed a failed status, so a failure over the day words must
        // not carry over to the generator.
        status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        // The limits 2, 2 demand a pattern with exactly two arguments; any other sets the status
        // to failure and the glue is dropped.
        if (U_SUCCESS(status))
            cache->dateTimeGlue
                = std::make_unique<icu::SimpleFormatter>(generator->getDateTimeFormat(), 2, 2, status);
        if (U_FAILURE(status))
            cache->dateTimeGlue = nullptr;
    }
    return cache;
}

// The locale's word for the date's day ("Yesterday"), or empty when the day
// is too far from today to have one.
icu::UnicodeString dayWord(foundation::DateFormatterCache& cache, UDate date)
{
    if (!cache.calendar || !cache.dayWords)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    cache.calendar->setTime(date, status);
    // A day number that changes at local midnight, so 23:59 and 00:01 two minutes later are one
    // day apart. It has to be read before the same calendar is set to the present.
    int32_t day = cache.calendar->get(UCAL_JULIAN_DAY, status);
    cache.calendar->setTime(foundation::toUDate(foundation::now()), status);
    int32_t today = cache.calendar->get(UCAL_JULIAN_DAY, status);
    if (U_FAILURE(status) || std::abs(day - today) > 2)
        return {};
    // Ordered from two days back to two days ahead, so the distance plus 2 is the index: yesterday
    // is -1 + 2 = 1, UDAT_DIRECTION_LAST.
    static constexpr UDateDirection directions[] = {UDAT_DIRECTION_LAST_2, UDAT_DIRECTION_LAST,
        UDAT_DIRECTION_THIS, UDAT_DIRECTION_NEXT, UDAT_DIRECTION_NEXT_2};
    icu::UnicodeString word;
    // If ICU fails or leaves the word empty, the caller writes the ordinary date instead.
    cache.dayWords->format(directions[day - today + 2], UDAT_ABSOLUTE_DAY, word, status);
    return U_SUCCESS(status) ? word : icu::UnicodeString();
}

} // namespace

VM_DEFINE_CLASS(NSDateFormatter)

void NSDateFormatter::registerClass(rt::ClassBuilder<NSDateFormatter>& b)
{
    b.classMethod<&NSDateFormatter::dateFormatFromTemplate>("dateFormatFromTemplate:options:locale:");
    b.method<&NSDateFormatter::dateStyle>("dateStyle");
    b.method<&NSDateFormatter::setDateStyle>("setDateStyle:");
    b.method<&NSDateFormatter::timeStyle>("timeStyle");
    b.method<&NSDateFormatter::setTimeStyle>("setTimeStyle:");
    b.method<&NSDateFormatter::dateFormat>("dateFormat");
    b.method<&NSDateFormatter::setDateFormat>("setDateFormat:");
    b.method<&NSDateFormatter::doesRelativeDateFormatting>("doesRelativeDateFormatting");
    b.method<&NSDateFormatter::setDoesRelativeDateFormatting>("setDoesRelativeDateFormatting:");
    b.method<&NSDateFormatter::locale>("locale");
    b.method<&NSDateFormatter::setLocale>("setLocale:");
    b.method<&NSDateFormatter::timeZone>("timeZone");
    b.method<&NSDateFormatter::setTimeZone>("setTimeZone:");
    b.method<&NSDateFormatter::stringFromDate>("stringFromDate:");
}

NSDateFormatter::NSDateFormatter() = default;

RefPtr<NSString> NSDateFormatter::dateFormatFromTemplate(
    Class, NSString* dateTemplate, NSUInteger, NSLocale* locale)
{
    if (!dateTemplate)
        return nullptr;
    // A nil locale stands for the current one. The options argument is not used.
    std::string identifier = locale ? locale->identifier() : NSLocale::currentLocale()->identifier();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(identifier.c_str()), status));
    if (U_FAILURE(status) || !generator)
        return nullptr;
    // Picks the locale's order and punctuation for the fields: "MMMd" becomes "MMM d" in US
    // English and "d. MMM" in German.
    icu::UnicodeString pattern
        = generator->getBestPattern(icu::UnicodeString::fromUTF8(dateTemplate->utf8()), status);
    if (U_FAILURE(status))
        return nullptr;
    std::string text;
    pattern.toUTF8String(text);
    return NSString::create(text);
}
// Defined here, where DateFormatterCache is a complete type, because unique_ptr cannot delete an
// incomplete one.
NSDateFormatter::~NSDateFormatter() = default;

Ref<NSDateFormatter> NSDateFormatter::create()
{
    return makeRef<NSDateFormatter>();
}

NSDateFormatterStyle NSDateFormatter::dateStyle() const
{
    std::lock_guard guard(m_lock);
    return m_dateStyle;
}

void NSDateFormatter::setDateStyle(NSDateFormatterStyle style)
{
    std::lock_guard guard(m_lock);
    m_dateStyle = validStyle(style);
    m_dateFormat.clear();
}

NSDateFormatterStyle NSDateFormatter::timeStyle() const
{
    std::lock_guard guard(m_lock);
    return m_timeStyle;
}

void NSDateFormatter::setTimeStyle(NSDateFormatterStyle style)
{
    std::lock_guard guard(m_lock);
    m_timeStyle = validStyle(style);
    m_dateFormat.clear();
}

RefPtr<NSString> NSDateFormatter::dateFormat() const
{
    Settings settings;
    {
        std::lock_guard guard(m_lock);
        if (!m_dateFormat.empty())
            return NSString::create(m_dateFormat);
        // The zone stays empty because a pattern does not depend on it. The locale must be read
        // inside the lock, while the ICU work below runs outside it.
        settings = {{}, m_dateStyle, m_timeStyle, false, localeIdentifier(), {}};
    }
    auto made = makeFormat(settings);
    // Only a SimpleDateFormat has a pattern to give. With no style set, made is null, the cast
    // yields null and the result is an empty string.
    auto* format = dynamic_cast<icu::SimpleDateFormat*>(made.get());
    icu::UnicodeString pattern;
    if (format)
        format->toPattern(pattern);
    return NSString::create(foundation::toUTF8(pattern));
}

void NSDateFormatter::setDateFormat(NSString* format)
{
    std::lock_guard guard(m_lock);
    m_dateFormat = format ? format->utf8() : std::string();
}

BOOL NSDateFormatter::doesRelativeDateFormatting() const
{
    std::lock_guard guard(m_lock);
    return m_relative;
}

void NSDateFormatter::setDoesRelativeDateFormatting(BOOL relative)
{
    std::lock_guard guard(m_lock);
    m_relative = relative;
}

RefPtr<NSLocale> NSDateFormatter::locale() const
{
    std::lock_guard guard(m_lock);
    return m_locale ? m_locale : NSLocale::currentLocale();
}

void NSDateFormatter::setLocale(NSLocale* locale)
{
    std::lock_guard guard(m_lock);
    m_locale = locale;
}

RefPtr<NSTimeZone> NSDateFormatter::timeZone() const
{
    std::lock_guard guard(m_lock);
    return m_timeZone ? m_timeZone : NSTimeZone::systemTimeZone();
}

void NSDateFormatter::setTimeZone(NSTimeZone* timeZone)
{
    std::lock_guard guard(m_lock);
    m_timeZone = timeZone;
}

std::string NSDateFormatter::localeIdentifier() const
{
    // Read afresh at each call, so a change of the device's locale alters the key and leads to a
    // new formatter.
    return m_locale ? m_locale->identifier() : foundation::deviceSettings().localeIdentifier;
}

std::string NSDateFormatter::zoneName() const
{
    return m_timeZone ? m_timeZone->zoneName() : foundation::deviceSettings().timeZoneName;
}

RefPtr<NSString> NSDateFormatter::stringFromDate(NSDate* date) const
{
    if (!date)
        return nullptr;
    // Held through the formatting as well, since the cached ICU objects are shared and dayWord
    // moves the calendar's time.
    std::lock_guard guard(m_lock);
    // Relative words replace only a styled date; a pattern or a missing date style turns them off.
    bool relative = m_relative && m_dateFormat.empty() && m_dateStyle != NSDateFormatterNoStyle;
    Settings settings {m_dateFormat, m_dateStyle, m_timeStyle, relative, localeIdentifier(), zoneName()};
    if (!m_cache || m_cache->key != settings.key())
        m_cache = makeCache(settings);
    UDate time = foundation::toUDate(date->timeIntervalSinceReferenceDate());
    icu::UnicodeString text;
    icu::UnicodeString word = relative ? dayWord(*m_cache, time) : icu::UnicodeString();
    if (word.isEmpty()) {
        if (m_cache->format)
            m_cache->format->format(time, text);
    } else if (m_cache->timeFormat && m_cache->dateTimeGlue) {
        icu::UnicodeString timeText;
        m_cache->timeFormat->format(time, timeText);
        UErrorCode status = U_ZERO_ERROR;
        // The order of arguments follows the glue's numbering, time first: "3:00 PM" and
        // "Yesterday" with "{1}, {0}" give "Yesterday, 3:00 PM".
        m_cache->dateTimeGlue->format(timeText, word, text, status);
    } else
        text = word;
    return NSString::create(foundation::toUTF8(text));
}
