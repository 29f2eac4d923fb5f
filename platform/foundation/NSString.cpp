/*
 * Implements immutable text over one UTF-8 string: comparing, joining, resolving paths and reading
 * numbers from the front of the text. Methods that take another string accept any object and pass
 * it through asString, so that one of another class becomes null. Integers and doubles are read by
 * the parsers at the top, which give zero when no number is found. After construction only the
 * list behind fileSystemRepresentation changes; it is made on demand and has its own lock.
 */
#include "NSString.h"

#include <clocale>
#include <cstdlib>
#include <forward_list>
#include <functional>
#include <limits>
#include <locale.h>
#include <memory>
#include <mutex>

#include "DeviceRoot.h"
#include "StringFormat.h"
#include "UTF8.h"

namespace {

// Unlike isspace, this does not depend on the locale and accepts bytes above 127, which may be
// negative as a char.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t skipSpace(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

// Leading white space, an optional sign, then as many digits as there are;
// saturates at the type's limits as the platform does.
template <typename Integer> Integer leadingInteger(std::string_view text)
{
    size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Accumulated as a negative number, which reaches the minimum too.
    Integer value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        Integer digit = text[i] - '0';
        // True exactly when the next step would pass the minimum, as the division cuts toward
        // zero. For a 32-bit int at -214748364, digit 8 has the limit -214748364 and goes on to
        // reach -2147483648, while digit 9 has the limit -214748363 and saturates.
        if (value < (std::numeric_limits<Integer>::min() + digit) / 10)
            return negative ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart: 2147483648 without a minus sign gives 2147483647 as
    // an int.
    return value == std::numeric_limits<Integer>::min() ? std::numeric_limits<Integer>::max() : -value;
}

// Finds the end of the number by hand, since strtod alone would also accept hexadecimal, "inf" and
// "nan". Here "12.5abc" gives 12.5, and both "0x10" and "inf" give 0.
double leadingDouble(std::string_view text)
{
    size_t start = skipSpace(text);
    size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    }
    // Digits on either side of the point count, so ".5" and "5." are numbers, while "." and "-"
    // are not.
    if (!digits)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        // The end moves past the e only when a digit follows, so "2e+" reads as 2.
        if (exponent < text.size() && isDigit(text[exponent])) {
            for (i = exponent; i < text.size() && isDigit(text[i]); ++i) { }
        }
    }
    // Only the decimal number found above is handed over, read in the C
    // locale whatever the process's locale is.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // The copy supplies the terminating zero that a string_view does not promise.
    std::string number(text.substr(start, i - start));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

// Joins with a slash, then folds every run of slashes, those inside the base included: "/a//" and
// "/b/" give "/a/b". An empty side adds no slash.
std::string joinPath(const std::string& base, std::string_view component)
{
    std::string joined = base;
    if (!joined.empty() && !component.empty())
        joined += '/';
    joined += component;
    std::string path;
    for (char c : joined) {
        if (c == '/' && !path.empty() && path.back() == '/')
            continue;
        path += c;
    }
    // The size test keeps the root "/" from becoming empty.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

const NSString* asString(const NSObject* object)
{
    return dynamicDowncast<const NSString>(object);
}

} // namespace

VM_DEFINE_CLASS(NSString)

void NSString::registerClass(rt::ClassBuilder<NSString>& b)
{
    b.classMethod<&NSString::stringWithUTF8String>("stringWithUTF8String:");
    b.method<&NSString::length>("length");
    b.method<&NSString::UTF8String>("UTF8String");
    b.method<&NSString::isEqualToString>("isEqualToString:");
    b.method<&NSString::stringByAppendingPathComponent>("stringByAppendingPathComponent:");
    b.method<&NSString::stringByAppendingString>("stringByAppendingString:");
    b.method<&NSString::fileSystemRepresentation>("fileSystemRepresentation");
    b.method<&NSString::boolValue>("boolValue");
    b.method<&NSString::intValue>("intValue");
    b.method<&NSString::integerValue>("integerValue");
    b.method<&NSString::doubleValue>("doubleValue");
    b.method<&NSString::description>("description");
}

Ref<NSString> NSString::create(std::string string)
{
    return makeRef<NSString>(std::move(string));
}

RefPtr<NSString> NSString::stringWithFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    auto string = stringWithFormatArguments(format, arguments);
    va_end(arguments);
    return string;
}

RefPtr<NSString> NSString::stringWithFormatArguments(const char* format, va_list arguments)
{
    return create(foundation::formatStringArguments(format, arguments));
}

RefPtr<NSString> NSString::stringWithUTF8String(Class, const char* text)
{
    // Null is caught here because building a std::string from it is undefined.
    return text ? RefPtr(create(text)) : nullptr;
}

NSUInteger NSString::length() const
{
    return foundation::utf16Length(m_string);
}

// Compares bytes without Unicode normalisation, so a precomposed é differs from an e followed by a
// combining accent.
bool NSString::isEqualToString(const NSObject* other) const
{
    auto* string = asString(other);
    return string && string->m_string == m_string;
}

// A component that is not a string counts as empty, yet the path is still tidied: "/a//" becomes
// "/a".
RefPtr<NSString> NSString::stringByAppendingPathComponent(const NSObject* component) const
{
    auto* string = asString(component);
    return appendingPathComponent(string ? string->m_string : std::string());
}

RefPtr<NSString> NSString::appendingPathComponent(std::string_view component) const
{
    return create(joinPath(m_string, component));
}

RefPtr<NSString> NSString::stringByAppendingString(const NSObject* suffix) const
{
    auto* string = asString(suffix);
    return create(m_string + (string ? string->m_string : std::string()));
}

std::string NSString::fileSystemPath() const
{
    return foundation::resolveDevicePath(m_string);
}

// The nodes of a forward_list stay put when another is added, so pointers handed out earlier
// remain valid. A vector could move its strings, and with them the text of short ones.
struct NSString::ResolvedPaths {
    std::mutex lock;
    std::forward_list<std::string> paths;
};

NSString::~NSString()
{
    delete m_resolvedPaths.load(std::memory_order_acquire);
}

NSString::ResolvedPaths& NSString::resolvedPaths() const
{
    if (auto* made = m_resolvedPaths.load(std::memory_order_acquire))
        return *made;
    // Ownership leaves the unique_ptr only after the exchange succeeds; a thread that loses the
    // race frees its own copy on return.
    auto made = std::make_unique<ResolvedPaths>();
    ResolvedPaths* expected = nullptr;
    // Another thread may have made them first; theirs are kept.
    if (m_resolvedPaths.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
        return *made.release();
    return *expected;
}

const char* NSString::fileSystemRepresentation() const
{
    std::string path = fileSystemPath();
    auto& resolved = resolvedPaths();
    // Held until the pointer has been read, since several threads may ask the same string at once.
    std::lock_guard guard(resolved.lock);
    // Only the newest path is compared. An unchanged root adds nothing, but results A, B, A leave
    // three entries, which live until the string is destroyed.
    if (resolved.paths.empty() || resolved.paths.front() != path)
        resolved.paths.push_front(std::move(path));
    return resolved.paths.front().c_str();
}

// Decides by the first character after white space, one sign and any zeros: "007" and "yes" are
// true, while "-0", "off" and "0x1" are false.
bool NSString::boolValue() const
{
    std::string_view text = m_string;
    size_t i = skipSpace(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

int NSString::intValue() const
{
    return leadingInteger<int>(m_string);
}

NSInteger NSString::integerValue() const
{
    return leadingInteger<NSInteger>(m_string);
}

double NSString::doubleValue() const
{
    return leadingDouble(m_string);
}

RefPtr<NSString> NSString::description() const
{
    // The text cannot change, so the string serves as its own description; the cast is needed
    // because the result type is not const.
    return const_cast<NSString*>(this);
}

bool NSString::isEqual(const NSObject* other) const
{
    return other == this || isEqualToString(other);
}

size_t NSString::hash() const
{
    // Covers the same bytes that isEqualToString compares, so equal strings hash alike.
    return std::hash<std::string>()(m_string);
}

RefPtr<NSString> NSStringFromSelector(SEL selector)
{
    return selector ? RefPtr(NSString::create(sel_getName(selector))) : nullptr;
}

SEL NSSelectorFromString(const NSObject* name)
{
    auto* string = asString(name);
    // Registers a name not yet known instead of merely looking it up.
    return string ? sel_registerName(string->utf8().c_str()) : nullptr;
}
