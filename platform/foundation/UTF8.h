#pragma once

// UTF-8 text as the platform counts it. Strings are stored as UTF-8, while
// lengths and ranges are counted in UTF-16 code units, as on the platform; the
// conversions go through ICU's macros, so malformed bytes are handled one way
// everywhere (each bad sequence counts as one replacement character).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Appends one code point; surrogates and values beyond U+10FFFF become U+FFFD.
void appendUTF8(std::string&, uint32_t codePoint);

// Whether the bytes are well-formed UTF-8 throughout.
bool isValidUTF8(std::string_view);

// The number of UTF-16 code units the text takes.
size_t utf16Length(std::string_view utf8);

// The byte offset at which each UTF-16 index starts, and one more for the end.
// The second unit of a surrogate pair maps to its character's start.
std::vector<size_t> utf16ToByteOffsets(std::string_view utf8);

// UTF-16 bytes in the given byte order to UTF-8; false when they are not UTF-16.
bool utf16BytesToUTF8(std::span<const uint8_t>, bool bigEndian, std::string& out);

} // namespace foundation
