/*
 * Turns a contact item's value into the URL that an action opens. The public functions choose the
 * scheme from the item's property or from the action asked for, and leave the building to urlWith
 * for numbers and addresses, webURL for web text and calendarURL for dates. Nothing is kept
 * between calls, and a null item gives a null URL from each of them.
 */
#include "ABPropertyURLs.h"

#include <foundation/CallURL.h>
#include <foundation/NSDate.h>
#include <foundation/NSString.h>
#include <foundation/NSURL.h>

#include <cmath>
#include <limits>
#include <string>

#include "ABPropertyGroupItem.h"

namespace addressbookui {
namespace {

// A value of another class, such as a date, reads as empty text, so callers cannot tell it from an
// empty string.
std::string textOf(const ABPropertyGroupItem* item)
{
    auto* text = item ? dynamicDowncast<const NSString>(item->value().get()) : nullptr;
    return text ? text->utf8() : std::string();
}

bool isPhoneOrEmail(const ABPropertyGroupItem* item)
{
    return item && (item->property() == kABPersonPhoneProperty || item->property() == kABPersonEmailProperty);
}

RefPtr<NSURL> urlWith(const char* scheme, const ABPropertyGroupItem* item)
{
    std::string string = foundation::callURLString(scheme, textOf(item));
    return string.empty() ? nullptr : NSURL::fromString(string);
}

bool isWebScheme(const NSURL* url)
{
    auto scheme = url ? url->scheme() : nullptr;
    if (!scheme)
        return false;
    std::string lower = scheme->utf8();
    // Schemes ignore case, so "HTTP" has to pass as well. The cast to unsigned char is needed
    // because tolower is undefined for negative char values.
    for (auto& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower == "http" || lower == "https";
}

// What the user typed, as http when it names no scheme; any other scheme is
// not opened from a web-address field.
RefPtr<NSURL> webURL(const ABPropertyGroupItem* item)
{
    std::string text = textOf(item);
    if (text.empty())
        return nullptr;
    auto url = NSURL::fromString(text);
    if (url && url->scheme())
        return isWebScheme(url.get()) ? url : nullptr;
    return NSURL::fromString("http://" + text);
}

RefPtr<NSURL> calendarURL(const ABPropertyGroupItem* item)
{
    auto* date = item ? dynamicDowncast<const NSDate>(item->value().get()) : nullptr;
    if (!date)
        return nullptr;
    // A stored date may be any number, or none: a second that has no whole
    // number of seconds to spell opens no calendar.
    double second = std::floor(date->timeIntervalSinceReferenceDate());
    // Written as a negated range so that NaN, which fails every ordered comparison, is turned away
    // too. The upper bound is strict because the largest long long rounds up to 2^63 as a double,
    // a value the cast below could not hold.
    if (!(second >= double(std::numeric_limits<long long>::min())
            && second < double(std::numeric_limits<long long>::max())))
        return nullptr;
    // The floor above matters before the reference date: -0.5 gives "calshow:-1", where the cast
    // alone would cut it to 0.
    return NSURL::fromString("calshow:" + std::to_string(static_cast<long long>(second)));
}

} // namespace

RefPtr<NSURL> defaultURL(const ABPropertyGroupItem* item)
{
    if (!item)
        return nullptr;
    switch (item->property()) {
    case kABPersonPhoneProperty:
        return urlWith("tel:", item);
    case kABPersonEmailProperty:
        return urlWith("mailto:", item);
    case kABPersonURLProperty:
    case kABPersonSocialProfileProperty:
        return webURL(item);
    case kABPersonBirthdayProperty:
    case kABPersonDateProperty:
        return calendarURL(item);
    default:
        return nullptr;
    }
}

RefPtr<NSURL> messageURL(const ABPropertyGroupItem* item)
{
    // Without this check, the text of a web address would be put behind "sms:" too.
    return isPhoneOrEmail(item) ? urlWith("sms:", item) : nullptr;
}

RefPtr<NSURL> faceTimeURL(const ABPropertyGroupItem* item, bool audioOnly)
{
    return isPhoneOrEmail(item) ? urlWith(audioOnly ? "facetime-audio:" : "facetime:", item) : nullptr;
}

} // namespace addressbookui
