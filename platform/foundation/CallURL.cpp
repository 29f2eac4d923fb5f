#include "CallURL.h"

#include <algorithm>

#include "NSCharacterSet.h"
#include "NSStringPercentEncoding.h"

namespace foundation {

std::string callURLString(std::string_view schemePrefix, std::string_view identifier)
{
    if (identifier.empty())
        return {};
    // A URL's unreserved and sub-delimiter characters, and the "@" between an
    // address's user and host. ":" would start a port, and a second "@"
    // makes no URL, so an identifier with several escapes them all.
    static const char* unreservedAndSubDelimiters
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!$&'()*+,;=";
    static RefPtr<NSCharacterSet> kept = NSCharacterSet::withCharacters(unreservedAndSubDelimiters);
    static RefPtr<NSCharacterSet> keptWithAt
        = NSCharacterSet::withCharacters((std::string(unreservedAndSubDelimiters) + "@").c_str());
    bool oneAt = std::count(identifier.begin(), identifier.end(), '@') == 1;
    return std::string(schemePrefix) + percentEncoded(std::string(identifier), oneAt ? *keptWithAt : *kept);
}

} // namespace foundation
