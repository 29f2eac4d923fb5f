/*
 * Splits a printf-style format into plain text and conversions and builds the result piece by
 * piece. For each number, pointer or C string it takes the argument in the type that the length
 * modifier names, then has printOne() hand it to snprintf with a rebuilt directive. Objects and
 * characters are appended directly, without the directive. formatString() only wraps its arguments
 * in a va_list for formatStringArguments(), which does the work.
 */
#include "StringFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/types.h>

#include "ObjectDescription.h"
#include "UTF8.h"

namespace foundation {
namespace {

// The length modifier of a conversion. It decides the type passed to va_arg, and a wrong type
// there would be undefined behaviour and could put later arguments out of step.
enum class Length { None, Char, Short, Long, LongLong, Size, Max, PtrDiff, LongDouble };

// A width or precision is at most this: a format from a strings table never
// makes one piece of text large enough to take the memory or the time of the
// process ("%999999999d" would pad a gigabyte).
constexpr int64_t maximumField = 65536;

int64_t fieldLimit(int64_t value)
{
    return std::min(value, maximumField);
}

// The digits at p, read past, as a number no larger than the limit.
void appendDigits(std::string& directive, const char*& p)
{
    const char* start = p;
    int64_t value = 0;
    // The value is capped at one above the limit after each digit, so a long run of digits cannot
    // overflow. "70000" goes 7, 70, 700, 7000, then 65537 instead of 70000, and is written as
    // 65536.
    while (*p >= '0' && *p <= '9')
        value = std::min(value * 10 + (*p++ - '0'), maximumField + 1);
    // With no digits nothing is added, which keeps "no width given" distinct from a width of zero.
    if (p != start)
        directive += std::to_string(fieldLimit(value));
}

// Prints one value in two passes: the first measures the text, the second writes it. The directive
// must hold exactly one conversion, and it must match T. An empty result and an snprintf error
// both give an empty string.
template <typename T> std::string printOne(const std::string& directive, T value)
{
    int size = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (size <= 0)
        return {};
    // One byte more than the text, because snprintf also writes a closing NUL; the resize below
    // drops it again.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), directive.c_str(), value);
    text.resize(static_cast<size_t>(size));
    return text;
}

} // namespace

std::string formatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = formatStringArguments(format, arguments);
    va_end(arguments);
    return text;
}

std::string formatStringArguments(const char* format, va_list arguments)
{
    std::string out;
    if (!format)
        return out;
    va_list args;
    // Reading happens on a copy, since va_arg changes the list it reads from; the caller still
    // ends its own list.
    va_copy(args, arguments);
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        // The conversion is rebuilt with '*' replaced by the values taken,
        // so each piece goes to snprintf with exactly one argument.
        std::string directive = "%";
        // The test for the end comes first because strchr also finds the closing NUL, which would
        // carry the loop past the end of the format.
        while (*p && std::strchr("-+ #0'", *p))
            directive += *p++;
        if (*p == '*') {
            int width = va_arg(args, int);
            // A negative width keeps its sign and so becomes the '-' flag: -5 gives "%-5", aligned
            // left. Widening to 64 bits before negating keeps the smallest int from overflowing.
            directive += std::to_string(width < 0 ? -fieldLimit(-int64_t(width)) : fieldLimit(width));
            ++p;
        } else {
            appendDigits(directive, p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                // A negative precision is as if there were none.
                if (int precision = va_arg(args, int); precision >= 0)
                    directive += "." + std::to_string(fieldLimit(precision));
                ++p;
            } else {
                // The point is kept even when no digits follow, as printf reads that as precision
                // zero: "%.f" prints 2.75 as "3".
                directive += '.';
                appendDigits(directive, p);
            }
        }
        Length length = Length::None;
        // The doubled letters are tested before the single ones; otherwise "%hhd" would be read as
        // 'h' with a second 'h' as its conversion.
        if (p[0] == 'h' && p[1] == 'h') {
            length = Length::Char;
            p += 2;
        } else if (p[0] == 'l' && p[1] == 'l') {
            length = Length::LongLong;
            p += 2;
        } else if (*p == 'h' || *p == 'l' || *p == 'q' || *p == 'z' || *p == 'j' || *p == 't' || *p == 'L') {
            char c = *p++;
            length = c == 'h' ? Length::Short
                : c == 'l'    ? Length::Long
                : c == 'q'    ? Length::LongLong
                : c == 'z'    ? Length::Size
                : c == 'j'    ? Length::Max
                : c == 't'    ? Length::PtrDiff
                              : Length::LongDouble;
        }
        char conversion = *p;
        if (!conversion) {
            // The format ended inside a conversion: its text is copied from the '%' on, and the
            // loop ends there.
            out.append(start);
            break;
        }
        ++p;
        switch (conversion) {
        case '@':
            // The directive is not used here, so flags, width and precision have no effect on an
            // object's description.
            out += describe(va_arg(args, NSObject*));
            break;
        case 'd':
        case 'i':
            // The value is widened to long long before printing, so "ll" fits whatever the format
            // said. The argument itself must still be taken in its own type.
            directive += "ll";
            directive += conversion;
            switch (length) {
            case Length::Long:
                out += printOne(directive, static_cast<long long>(va_arg(args, long)));
                break;
            case Length::LongLong:
                out += printOne(directive, va_arg(args, long long));
                break;
            case Length::Size:
                out += printOne(directive, static_cast<long long>(va_arg(args, ssize_t)));
                break;
            case Length::Max:
                out += printOne(directive, static_cast<long long>(va_arg(args, intmax_t)));
                break;
            case Length::PtrDiff:
                out += printOne(directive, static_cast<long long>(va_arg(args, ptrdiff_t)));
                break;
            // Variadic arguments narrower than int arrive as int. The cast cuts the value back to
            // the width asked for: 300 with "%hhd" prints as 44.
            case Length::Char:
                out += printOne(
                    directive, static_cast<long long>(static_cast<signed char>(va_arg(args, int))));
                break;
            case Length::Short:
                out += printOne(directive, static_cast<long long>(static_cast<short>(va_arg(args, int))));
                break;
            default:
                out += printOne(directive, static_cast<long long>(va_arg(args, int)));
            }
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            // As for the signed conversions, but widened from the unsigned type, so the added high
            // bits are zero: -1 passed to "%x" prints ffffffff where int has 32 bits, not sixteen
            // f's.
            directive += "ll";
            directive += conversion;
            switch (length) {
            case Length::Long:
                out += printOne(directive, static_cast<unsigned long long>(va_arg(args, unsigned long)));
                break;
            case Length::LongLong:
                out += printOne(directive, va_arg(args, unsigned long long));
                break;
            case Length::Size:
                out += printOne(directive, static_cast<unsigned long long>(va_arg(args, size_t)));
                break;
            case Length::Max:
                out += printOne(directive, static_cast<unsigned long long>(va_arg(args, uintmax_t)));
                break;
            case Length::PtrDiff:
                out += printOne(directive, static_cast<unsigned long long>(va_arg(args, ptrdiff_t)));
                break;
            case Length::Char:
                out += printOne(directive,
                    static_cast<unsigned long long>(static_cast<unsigned char>(va_arg(args, unsigned))));
                break;
            case Length::Short:
                out += printOne(directive,
                    static_cast<unsigned long long>(static_cast<unsigned short>(va_arg(args, unsigned))));
                break;
            default:
                out += printOne(directive, static_cast<unsigned long long>(va_arg(args, unsigned)));
            }
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // A float arrives as a double, so 'L' is the one modifier that changes the type taken
            // here; "%lf" and "%f" read the same.
            if (length == Length::LongDouble) {
                directive += 'L';
                directive += conversion;
                out += printOne(directive, va_arg(args, long double));
            } else {
                directive += conversion;
                out += printOne(directive, va_arg(args, double));
            }
            break;
        case 'c':
        case 'C': {
            // A character: a byte for %c, a code point for %C and %lc.
            unsigned c = va_arg(args, unsigned);
            if (conversion == 'c' && length != Length::Long)
                out += static_cast<char>(c);
            else
                appendUTF8(out, c);
            break;
        }
        case 's': {
            if (length == Length::Long) {
                out.append(start, p);
                break;
            }
            const char* text = va_arg(args, const char*);
            directive += 's';
            // Passing a null pointer to snprintf's %s is undefined, so a text stands in for it.
            // Width and precision apply to that text too: "%.2s" of null prints "(n".
            out += printOne(directive, text ? text : "(null)");
            break;
        }
        case 'p':
            directive += 'p';
            out += printOne(directive, va_arg(args, void*));
            break;
        case 'n':
            (void)va_arg(args, void*);
            break;
        default:
            out.append(start, p);
        }
    }
    va_end(args);
    return out;
}

} // namespace foundation
