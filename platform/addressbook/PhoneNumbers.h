#pragma once

// Phone numbers as the device reads them: in the region of its locale
// ("en_US" is "US"), through libphonenumber.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace addressbook {

// "US" for "en_US"; "ZZ" (unknown: only numbers with "+" parse) when the
// locale names no region.
std::string deviceRegion();

// The national form of a number of the region ("(415) 555-2671"), the
// international form of one from elsewhere. Anything that is not a whole,
// valid number (letters, "*" and "#" codes, short numbers, text longer than
// 250 bytes) comes back as typed.
std::string formatPhoneNumber(std::string_view number, const std::string& region);

// The last four digits of a number or address as typed (fewer when it has
// fewer), the key under which the device's address book files its numbers
// (ABPhoneLastFour): two texts that are the same party end in the same
// digits. Nothing for text with bytes outside ASCII, whose digits may be
// written in another script; those are compared with every number.
std::optional<std::string> lastFourDigits(std::string_view numberOrAddress);

// A number parsed once, to be compared with many.
class ParsedPhoneNumber {
public:
    ParsedPhoneNumber(std::string_view number, const std::string& region);
    ~ParsedPhoneNumber();
    ParsedPhoneNumber(ParsedPhoneNumber&&) noexcept;
    ParsedPhoneNumber& operator=(ParsedPhoneNumber&&) noexcept;

    // The same party: libphonenumber's exact or national-number match, or,
    // for text that is not a number, the same characters.
    bool matches(const ParsedPhoneNumber&) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> m_parsed;
    std::string m_typed;
};

} // namespace addressbook
