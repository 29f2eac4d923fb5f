#include "CallUniqueId.h"

#include <cstring>
#include <utility>

namespace callhistory {
namespace {

constexpr size_t canonicalLength = 36;
constexpr uint64_t textMarker = ~uint64_t(0);

constexpr bool isDash(size_t position)
{
    return position == 8 || position == 13 || position == 18 || position == 23;
}

// -1 for anything but an upper-case hexadecimal digit.
constexpr std::array<int8_t, 256> hexValues = [] {
    std::array<int8_t, 256> values {};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        values[size_t(c)] = int8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        values[size_t(c)] = int8_t(c - 'A' + 10);
    return values;
}();

} // namespace

CallUniqueId::CallUniqueId(std::string_view text)
{
    // Where the 32 hexadecimal digits are in the canonical form.
    static constexpr std::array<uint8_t, 32> digitAt = [] {
        std::array<uint8_t, 32> at {};
        for (size_t i = 0, digit = 0; i < canonicalLength; ++i) {
            if (!isDash(i))
                at[digit++] = uint8_t(i);
        }
        return at;
    }();
    bool canonical = text.size() == canonicalLength && text[8] == '-' && text[13] == '-' && text[18] == '-'
        && text[23] == '-';
    int invalid = 0;
    for (size_t byte = 0; canonical && byte < m_bytes.size(); ++byte) {
        int high = hexValues[static_cast<unsigned char>(text[digitAt[2 * byte]])];
        int low = hexValues[static_cast<unsigned char>(text[digitAt[2 * byte + 1]])];
        invalid |= high | low;
        m_bytes[byte] = uint8_t((high & 0xf) << 4 | (low & 0xf));
    }
    if (canonical && invalid >= 0 && !holdsText())
        return;
    auto* copy = new std::string(text);
    std::memcpy(m_bytes.data(), &copy, sizeof copy);
    std::memcpy(m_bytes.data() + 8, &textMarker, sizeof textMarker);
}

bool CallUniqueId::holdsText() const
{
    uint64_t tail;
    std::memcpy(&tail, m_bytes.data() + 8, sizeof tail);
    return tail == textMarker;
}

std::string* CallUniqueId::heldText() const
{
    if (!holdsText())
        return nullptr;
    std::string* text;
    std::memcpy(&text, m_bytes.data(), sizeof text);
    return text;
}

CallUniqueId::CallUniqueId(const CallUniqueId& other)
    : m_bytes(other.m_bytes)
{
    if (auto* text = other.heldText()) {
        auto* copy = new std::string(*text);
        std::memcpy(m_bytes.data(), &copy, sizeof copy);
    }
}

CallUniqueId& CallUniqueId::operator=(const CallUniqueId& other)
{
    if (this != &other)
        *this = CallUniqueId(other);
    return *this;
}

CallUniqueId::CallUniqueId(CallUniqueId&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, {}))
{
}

CallUniqueId& CallUniqueId::operator=(CallUniqueId&& other) noexcept
{
    std::swap(m_bytes, other.m_bytes);
    return *this;
}

CallUniqueId::~CallUniqueId()
{
    delete heldText();
}

std::string CallUniqueId::text() const
{
    if (auto* text = heldText())
        return *text;
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text(canonicalLength, '-');
    char* out = text.data();
    for (size_t byte = 0; byte < m_bytes.size(); ++byte) {
        if (byte == 4 || byte == 6 || byte == 8 || byte == 10)
            ++out;
        *out++ = digits[m_bytes[byte] >> 4];
        *out++ = digits[m_bytes[byte] & 0xf];
    }
    return text;
}

} // namespace callhistory
