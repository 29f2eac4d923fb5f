/*
 * Converts between code points, UTF-8 and UTF-16 with ICU's macros, which step through the text
 * one character at a time and move the index themselves. isValidUTF8() stops at the first bad
 * sequence, while utf16Length() and utf16ToByteOffsets() count it as U+FFFD, so these two agree
 * with each other on malformed text. appendUTF8() is the common way out for single characters.
 */
#include "UTF8.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace foundation {

void appendUTF8(std::string& out, uint32_t codePoint)
{
    UChar32 c = static_cast<UChar32>(codePoint);
    // The range is tested on the unsigned value, since a large one may turn negative in the cast.
    // The macro below checks nothing, so bad values must be replaced first.
    if (codePoint > 0x10FFFF || U_IS_SURROGATE(c))
        c = 0xFFFD;
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, static_cast<size_t>(length));
}

bool isValidUTF8(std::string_view utf8)
{
    int32_t i = 0;
    const auto length = static_cast<int32_t>(utf8.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(utf8.data(), i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

size_t utf16Length(std::string_view utf8)
{
    size_t units = 0;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(utf8.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT_OR_FFFD(utf8.data(), i, length, c);
        units += static_cast<size_t>(U16_LENGTH(c));
    }
    return units;
}

std::vector<size_t> utf16ToByteOffsets(std::string_view utf8)
{
    std::vector<size_t> offsets;
    // No character takes more UTF-16 units than UTF-8 bytes, so this is enough room, with one more
    // for the end.
    offsets.reserve(utf8.size() + 1);
    int32_t i = 0;
    const auto length = static_cast<int32_t>(utf8.size());
    while (i < length) {
        auto start = static_cast<size_t>(i);
        UChar32 c;
        U8_NEXT_OR_FFFD(utf8.data(), i, length, c);
        // One entry per unit: for "a" followed by U+1F600 the offsets are 0, 1, 1 and finally 5.
        offsets.insert(offsets.end(), static_cast<size_t>(U16_LENGTH(c)), start);
    }
    offsets.push_back(utf8.size());
    return offsets;
}

bool utf16BytesToUTF8(std::span<const uint8_t> bytes, bool bigEndian, std::string& out)
{
    // On this failure out keeps its old text; on an unpaired half further down it holds what was
    // converted so far.
    if (bytes.size() % 2)
        return false;
    std::vector<UChar> units(bytes.size() / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        uint8_t first = bytes[2 * i];
        uint8_t second = bytes[2 * i + 1];
        units[i] = static_cast<UChar>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    out.clear();
    out.reserve(units.size());
    int32_t i = 0;
    const auto length = static_cast<int32_t>(units.size());
    while (i < length) {
        UChar32 c;
        U16_NEXT(units.data(), i, length, c);
        if (U_IS_SURROGATE(c))
            return false; // an unpaired half: not UTF-16 text
        appendUTF8(out, static_cast<uint32_t>(c));
    }
    return true;
}

} // namespace foundation
