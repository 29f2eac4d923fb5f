#include "CallUniqueId.h"

namespace callhistory {
namespace {

constexpr size_t canonicalLength = 36;

bool isDash(size_t position)
{
    return position == 8 || position == 13 || position == 18 || position == 23;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

CallUniqueId::CallUniqueId(std::string_view text)
{
    bool canonical = text.size() == canonicalLength;
    size_t nibble = 0;
    for (size_t i = 0; canonical && i < text.size(); ++i) {
        if (isDash(i)) {
            canonical = text[i] == '-';
            continue;
        }
        int value = hexValue(text[i]);
        canonical = value >= 0;
        if (canonical) {
            m_bytes[nibble / 2] |= uint8_t(nibble % 2 ? value : value << 4);
            ++nibble;
        }
    }
    if (!canonical)
        m_text = std::make_unique<std::string>(text);
}

CallUniqueId::CallUniqueId(const CallUniqueId& other)
    : m_bytes(other.m_bytes)
    , m_text(other.m_text ? std::make_unique<std::string>(*other.m_text) : nullptr)
{
}

CallUniqueId& CallUniqueId::operator=(const CallUniqueId& other)
{
    if (this != &other)
        *this = CallUniqueId(other);
    return *this;
}

std::string CallUniqueId::text() const
{
    if (m_text)
        return *m_text;
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(canonicalLength);
    size_t nibble = 0;
    for (size_t i = 0; i < canonicalLength; ++i) {
        if (isDash(i)) {
            text += '-';
            continue;
        }
        uint8_t byte = m_bytes[nibble / 2];
        text += digits[nibble % 2 ? byte & 0xf : byte >> 4];
        ++nibble;
    }
    return text;
}

} // namespace callhistory
