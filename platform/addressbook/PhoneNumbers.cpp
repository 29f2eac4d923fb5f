/*
 * Formats and compares phone numbers through libphonenumber, and falls back on the typed text
 * wherever that gives no number. mustStayAsTyped stands before each parse, for formatting and for
 * comparing alike. The region comes in from the caller; deviceRegion works one out from the
 * device's locale.
 */
#include "PhoneNumbers.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <system/DeviceDescription.h>

#include <algorithm>
#include <cctype>

namespace addressbook {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

// libphonenumber takes longer text for no number at all, but only after
// regular expressions that cost quadratic time in its length.
constexpr size_t longestNumberText = 250;

// Letters are vanity numbers or not numbers at all, and "*" and "#" make
// service codes; libphonenumber would drop or translate those characters.
bool mustStayAsTyped(std::string_view text)
{
    // Tested first, so the scans below run over 250 bytes at most.
    if (text.size() > longestNumberText)
        return true;
    return std::any_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalpha(c) || c == '*' || c == '#';
    }) || std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

std::string deviceRegion()
{
    const std::string& locale = device::current().locale;
    auto separator = locale.find_first_of("_-");
    if (separator == std::string::npos)
        return "ZZ";
    // For "en_US@x" the separator is at 2 and the end at 5, so 5 - 2 - 1 = 2 characters, "US".
    // With no "@" or "." the length becomes huge and substr stops at the end of the text.
    std::string region = locale.substr(separator + 1, locale.find_first_of("@.", separator) - separator - 1);
    std::transform(
        region.begin(), region.end(), region.begin(), [](unsigned char c) { return std::toupper(c); });
    // A locale that ends at its separator, such as "en_", leaves an empty region.
    return region.empty() ? "ZZ" : region;
}

std::string formatPhoneNumber(std::string_view number, const std::string& region)
{
    std::string typed(number);
    if (mustStayAsTyped(number))
        return typed;
    auto* util = PhoneNumberUtil::GetInstance();
    PhoneNumber parsed;
    if (util->Parse(typed, region, &parsed) != PhoneNumberUtil::NO_PARSING_ERROR
        || !util->IsValidNumber(parsed))
        return typed;
    std::string formatted;
    // Compares calling codes, not regions, so a Canadian number is national in "US" too: both have
    // code 1. For "ZZ" the library answers 0, which no parsed number has, so the form is
    // international.
    bool national = int(parsed.country_code()) == util->GetCountryCodeForRegion(region);
    util->Format(parsed, national ? PhoneNumberUtil::NATIONAL : PhoneNumberUtil::INTERNATIONAL, &formatted);
    return formatted.empty() ? typed : formatted;
}

std::optional<std::string> lastFourDigits(std::string_view numberOrAddress)
{
    if (std::any_of(
            numberOrAddress.begin(), numberOrAddress.end(), [](unsigned char c) { return c >= 0x80; }))
        return std::nullopt;
    std::string digits;
    // Walks back from the end and puts each digit in front, which keeps their order: "555-2671"
    // grows as "1", "71", "671", "2671". Text with no digit gives an empty string, not nothing.
    for (auto c = numberOrAddress.rbegin(); c != numberOrAddress.rend() && digits.size() < 4; ++c) {
        if (std::isdigit(static_cast<unsigned char>(*c)))
            digits.insert(digits.begin(), *c);
    }
    return digits;
}

// Defined here so that the header needs nothing of libphonenumber.
struct ParsedPhoneNumber::Parsed {
    PhoneNumber number;
};

ParsedPhoneNumber::ParsedPhoneNumber(std::string_view number, const std::string& region)
    : m_typed(number)
{
    if (mustStayAsTyped(number))
        return;
    auto parsed = std::make_unique<Parsed>();
    // Unlike formatPhoneNumber, this takes a number that parses without asking whether it is
    // valid. After a failed parse m_parsed stays null.
    if (PhoneNumberUtil::GetInstance()->Parse(m_typed, region, &parsed->number)
        == PhoneNumberUtil::NO_PARSING_ERROR)
        m_parsed = std::move(parsed);
}

// Defaulted here and not in the header, because unique_ptr needs the complete Parsed to delete it.
ParsedPhoneNumber::~ParsedPhoneNumber() = default;
ParsedPhoneNumber::ParsedPhoneNumber(ParsedPhoneNumber&&) noexcept = default;
ParsedPhoneNumber& ParsedPhoneNumber::operator=(ParsedPhoneNumber&&) noexcept = default;

bool ParsedPhoneNumber::matches(const ParsedPhoneNumber& other) const
{
    // If even one side is not a number, the two typed texts have to be equal byte for byte.
    if (!m_parsed || !other.m_parsed)
        return m_typed == other.m_typed;
    auto match = PhoneNumberUtil::GetInstance()->IsNumberMatch(m_parsed->number, other.m_parsed->number);
    // The library's short match, where one number is only the tail of the other, does not count.
    return match == PhoneNumberUtil::EXACT_MATCH || match == PhoneNumberUtil::NSN_MATCH;
}

} // namespace addressbook
