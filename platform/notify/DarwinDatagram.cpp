/*
 * Builds and parses the datagrams that carry notification names. The same validity test guards
 * both directions, so a name that encodes also decodes, to the same bytes. Encoding reports a bad
 * name by an empty string, which no real datagram can be since it starts with the tag; decoding
 * reports one by nullopt.
 */
#include "DarwinDatagram.h"

namespace notify {
namespace {

// Rejects overlong forms, surrogates and code points past U+10FFFF, so that
// two different byte strings never stand for the same name.
bool isWellFormedUTF8(std::string_view bytes)
{
    size_t index = 0;
    while (index < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[index]);
        size_t length;
        // Range for the next continuation byte, narrowed only for the second byte after certain
        // leads: E0 80 80 is overlong and fails because 80 is below A0, and ED A0 80 is a
        // surrogate and fails because A0 is above 9F.
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else
            return false;
        // Tested before the loop below, so a sequence cut off at the end, such as a lone E2, is
        // refused and not read past the view.
        if (bytes.size() - index < length)
            return false;
        for (size_t offset = 1; offset < length; ++offset) {
            auto continuation = static_cast<unsigned char>(bytes[index + offset]);
            if (continuation < low || continuation > high)
                return false;
            low = 0x80;
            high = 0xBF;
        }
        index += length;
    }
    return true;
}

} // namespace

bool isValidNotificationName(std::string_view name)
{
    // NUL is a valid single byte to the UTF-8 test, so it is looked for separately.
    return !name.empty() && name.size() <= maximumNameLength && name.find('\0') == std::string_view::npos
        && isWellFormedUTF8(name);
}

std::string encodeDatagram(std::string_view name)
{
    if (!isValidNotificationName(name))
        return {};
    std::string datagram(datagramTag);
    datagram += name;
    return datagram;
}

std::optional<std::string> decodeDatagram(std::string_view bytes)
{
    if (!bytes.starts_with(datagramTag))
        return std::nullopt;
    bytes.remove_prefix(datagramTag.size());
    if (!isValidNotificationName(bytes))
        return std::nullopt;
    return std::string(bytes);
}

} // namespace notify
