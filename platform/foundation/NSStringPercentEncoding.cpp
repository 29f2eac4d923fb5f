/*
 * Turns text into percent escapes and back, and adds both directions to NSString as methods. The
 * functions on std::string do the work, and the wrappers at the end unpack the objects and turn
 * failure into nil. The methods exist once the initialiser of the static at the bottom has run.
 */
#include "NSStringPercentEncoding.h"

#include <runtime/ClassBuilder.h>

#include <unicode/utf8.h>

#include "NSCharacterSet.h"
#include "NSString.h"

namespace foundation {

std::string percentEncoded(const std::string& text, const NSCharacterSet& allowed)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The byte must be unsigned: as a negative char, 0xC3 would make the shift below index before
    // the table. With neither byte allowed, é becomes "%C3%A9".
    for (unsigned char byte : text) {
        if (allowed.contains(byte)) {
            out += char(byte);
            continue;
        }
        out += '%';
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isUTF8(const std::string& text)
{
    int32_t length = int32_t(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // Advances i past one character and sets c negative when the bytes are ill-formed.
        U8_NEXT(text.data(), i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> percentDecoded(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text, so a trailing "%4" fails just as "%zz" does, and
        // one bad escape rejects the whole text.
        int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        out += char(high * 16 + low);
        i += 2;
    }
    // Checked after decoding, since one character may span several escapes: "%C3%A9" is é, but
    // "%C3" alone is refused.
    if (!isUTF8(out))
        return std::nullopt;
    return out;
}

namespace {

RefPtr<NSString> addingPercentEncoding(NSString* self, SEL, NSObject* allowed)
{
    auto* set = dynamic_cast<NSCharacterSet*>(allowed);
    if (!set)
        return nullptr;
    return NSString::create(percentEncoded(self->utf8(), *set));
}

RefPtr<NSString> removingPercentEncoding(NSString* self, SEL)
{
    auto decoded = percentDecoded(self->utf8());
    return decoded ? RefPtr(NSString::create(std::move(*decoded))) : nullptr;
}

[[maybe_unused]] const bool s_categoryAdded = rt::addCategory<NSString>([](rt::ClassBuilder<NSString>& b) {
    b.implementation<&addingPercentEncoding>("stringByAddingPercentEncodingWithAllowedCharacters:");
    b.implementation<&removingPercentEncoding>("stringByRemovingPercentEncoding");
});

} // namespace

} // namespace foundation
