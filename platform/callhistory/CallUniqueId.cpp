/*
 * Converts a call id between its text and a sixteen-byte value that is either a parsed UUID or a
 * tagged pointer to a heap string. Construction tries parseCanonical first and falls back to the
 * heap copy; text() reverses whichever form the tag reports. Copying and destruction consult the
 * same tag, while moves carry the bytes over whole, so a heap string keeps a single owner.
 */
#include "CallUniqueId.h"

#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace callhistory {
namespace {

constexpr size_t canonicalLength = 36;
constexpr uint64_t textMarker = ~uint64_t(0);

#if !defined(__SSE2__)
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
#endif

// The sixteen bytes of a canonical UUID's text, or false for any other text.
bool parseCanonical(std::string_view text, std::array<uint8_t, 16>& bytes)
{
    if (text.size() != canonicalLength || text[8] != '-' || text[13] != '-' || text[18] != '-'
        || text[23] != '-')
        return false;
    // The 32 digits together, without the dashes.
    std::array<char, 32> digits;
    std::memcpy(digits.data(), text.data(), 8);
    std::memcpy(digits.data() + 8, text.data() + 9, 4);
    std::memcpy(digits.data() + 12, text.data() + 14, 4);
    std::memcpy(digits.data() + 16, text.data() + 19, 4);
    std::memcpy(digits.data() + 20, text.data() + 24, 12);
#if defined(__SSE2__)
    // Sixteen digits at a time: a store's million ids are read at every load.
    bool valid = true;
    auto values = [&](const char* at) {
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i digit = _mm_sub_epi8(c, _mm_set1_epi8('0'));
        __m128i letter = _mm_sub_epi8(c, _mm_set1_epi8('A'));
        // The subtraction wraps as unsigned bytes, so a character below '0' becomes large and one
        // comparison checks both ends of the range. Lower-case 'a' gives 32 as a letter, above 5,
        // and is refused: text() writes upper case and could not give it back.
        __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
        __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
        valid = valid && _mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) == 0xffff;
        __m128i value = _mm_or_si128(
            _mm_and_si128(isDigit, digit), _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
        // Each pair of digits in a 16-bit lane, the high one in its low byte.
        return _mm_or_si128(
            _mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0x00ff)), 4), _mm_srli_epi16(value, 8));
    };
    __m128i first = values(digits.data());
    __m128i second = values(digits.data() + 16);
    if (!valid)
        return false;
    // Each lane holds at most 255, so the saturating pack keeps it: "8C" was 0x0C08 as digit
    // values and became 0x80 | 0x0C = 0x8C.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes.data()), _mm_packus_epi16(first, second));
    return true;
#else
    int invalid = 0;
    for (size_t byte = 0; byte < bytes.size(); ++byte) {
        int high = hexValues[static_cast<unsigned char>(digits[2 * byte])];
        int low = hexValues[static_cast<unsigned char>(digits[2 * byte + 1])];
        // A -1 sets the sign bit and no later OR clears it, so one test after the loop covers all
        // 32 digits.
        invalid |= high | low;
        bytes[byte] = uint8_t((high & 0xf) << 4 | (low & 0xf));
    }
    return invalid >= 0;
#endif
}

} // namespace

CallUniqueId::CallUniqueId(std::string_view text)
{
    // holdsText asks here whether the parsed UUID's own last eight bytes equal the marker. Such an
    // id would later be taken for a pointer, so it goes to the heap too.
    if (parseCanonical(text, m_bytes) && !holdsText())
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
    // The bytes copied above hold the other object's pointer; without a new string, both
    // destructors would delete the same one.
    if (auto* text = other.heldText()) {
        auto* copy = new std::string(*text);
        std::memcpy(m_bytes.data(), &copy, sizeof copy);
    }
}

CallUniqueId& CallUniqueId::operator=(const CallUniqueId& other)
{
    // The copy is made before anything changes, so a failed allocation leaves this id as it was.
    // The swap in move assignment hands the old text to the temporary, which frees it.
    if (this != &other)
        *this = CallUniqueId(other);
    return *this;
}

// The source is left all zero, which is not the marker, so its destructor frees nothing.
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
        // The string starts as all dashes, so skipping a position leaves one in place, at 8, 13,
        // 18 and 23.
        if (byte == 4 || byte == 6 || byte == 8 || byte == 10)
            ++out;
        *out++ = digits[m_bytes[byte] >> 4];
        *out++ = digits[m_bytes[byte] & 0xf];
    }
    return text;
}

} // namespace callhistory
