#pragma once

// Percent-encoding of strings for URLs, as NSString's
// stringByAddingPercentEncodingWithAllowedCharacters: (every UTF-8 byte of a
// character outside the set becomes "%XX") and stringByRemovingPercentEncoding
// (nil when an escape is malformed or decodes to bytes that are not UTF-8).

#include <optional>
#include <string>

class NSCharacterSet;

namespace foundation {

std::string percentEncoded(const std::string&, const NSCharacterSet&);
std::optional<std::string> percentDecoded(const std::string&);

} // namespace foundation
