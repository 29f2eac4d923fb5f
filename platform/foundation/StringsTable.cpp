/*
 * Turns the bytes of a strings table into a dictionary of strings. decodeText() first brings the
 * bytes to one string by their byte-order mark; looksLikePropertyList() then picks the reader. A
 * property list goes through PropertyList::parse() and stringsOnly(), and anything else goes to
 * Parser, which walks the text once from front to back. A failure at any of these steps makes the
 * whole result nil, not a partial table.
 */
#include "StringsTable.h"

#include <optional>
#include <string_view>

#include "FileContents.h"
#include "NSDictionary.h"
#include "NSString.h"
#include "PropertyList.h"
#include "UTF8.h"

namespace foundation {
namespace {

std::optional<std::string> utf16Text(std::span<const uint8_t> bytes, bool bigEndian)
{
    std::string text;
    if (!utf16BytesToUTF8(bytes, bigEndian, text))
        return std::nullopt;
    return text;
}

// The text of the file as UTF-8, by its byte-order mark.
std::optional<std::string> decodeText(std::span<const uint8_t> bytes)
{
    // The mark is cut off before decoding, so it does not become part of the first key.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return utf16Text(bytes.subspan(2), false);
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return utf16Text(bytes.subspan(2), true);
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        bytes = bytes.subspan(3);
    // Without a UTF-16 mark the bytes go on as they stand. This is also the way a binary property
    // list takes, so the string is built with its length and may hold NULs.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Reads the text form with a single cursor, m_position, that the methods share and move forward.
// The parser holds just a view, so the text must outlive it.
class Parser {
public:
    explicit Parser(std::string_view text)
        : m_text(text)
    {
    }

    // Reads one entry per turn: a key, optionally '=' and a value, then ';'. The text a = "b"; c;
    // gives a the value b and c the value c. The end of the text is accepted here, between
    // entries, so an empty file or one with nothing but comments gives an empty table.
    RefPtr<NSDictionary> parse()
    {
        auto table = NSMutableDictionary::create();
        while (true) {
            if (!skipSpaceAndComments())
                return nullptr;
            if (atEnd())
                return table;
            auto key = string();
            // The test for the end also guards the peek() below, which does no bounds check of its
            // own.
            if (!key || !skipSpaceAndComments() || atEnd())
                return nullptr;
            // "key"; stands for "key" = "key";
            std::optional<std::string> value = key;
            if (peek() == '=') {
                ++m_position;
                if (!skipSpaceAndComments())
                    return nullptr;
                value = string();
                if (!value || !skipSpaceAndComments())
                    return nullptr;
            }
            // The semicolon is required after the last entry too.
            if (atEnd() || peek() != ';')
                return nullptr;
            ++m_position;
            table->set(*key, NSString::create(std::move(*value)).get());
        }
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // Call this only after atEnd() has answered false.
    char peek() const { return m_text[m_position]; }

    // False for a comment that is never closed.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++m_position;
            } else if (m_text.substr(m_position, 2) == "//") {
                size_t end = m_text.find('\n', m_position);
                // A line comment may also be ended by the end of the text.
                m_position = end == std::string_view::npos ? m_text.size() : end + 1;
            } else if (m_text.substr(m_position, 2) == "/*") {
                size_t end = m_text.find("*/", m_position + 2);
                if (end == std::string_view::npos)
                    return false;
                m_position = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // Characters that a key or value may hold without quotes. Since '/' is one of them, a//b
    // without quotes is read as one word: comments are looked for only between words.
    static bool isBareCharacter(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '$' || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
    }

    // Reads a quoted or a bare word at the cursor. A quoted one may be empty and may run over
    // several lines; a bare one needs at least one character. Nothing comes back when neither
    // starts here or when the closing quote is missing.
    std::optional<std::string> string()
    {
        if (atEnd())
            return std::nullopt;
        if (peek() != '"') {
            size_t start = m_position;
            while (!atEnd() && isBareCharacter(peek()))
                ++m_position;
            if (start == m_position)
                return std::nullopt;
            return std::string(m_text.substr(start, m_position - start));
        }
        ++m_position;
        std::string out;
        while (!atEnd()) {
            char c = m_text[m_position++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the very last character fails here, because escape() reads the next
            // character without checking.
            if (atEnd())
                return std::nullopt;
            if (!escape(out))
                return std::nullopt;
        }
        return std::nullopt;
    }

    // Reads exactly four hex digits, and moves the cursor only when all four are good. "00e9" goes
    // 0, 0, 14, 233.
    std::optional<char32_t> hexUnit()
    {
        if (m_position + 4 > m_text.size())
            return std::nullopt;
        char32_t value = 0;
        for (size_t i = 0; i < 4; ++i) {
            char c = m_text[m_position + i];
            int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'       ? c - 'a' + 10
                : c >= 'A' && c <= 'F'       ? c - 'A' + 10
                                             : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + char32_t(digit);
        }
        m_position += 4;
        return value;
    }

    bool escape(std::string& out)
    {
        char c = m_text[m_position++];
        switch (c) {
        case 'n':
            out += '\n';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 'a':
            out += '\a';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'v':
            out += '\v';
            return true;
        case 'U':
        case 'u': {
            auto unit = hexUnit();
            if (!unit)
                return false;
            char32_t codePoint = *unit;
            // A surrogate pair is written as two escapes.
            if (codePoint >= 0xD800 && codePoint < 0xDC00 && m_text.substr(m_position, 2).size() == 2
                && m_text[m_position] == '\\'
                && (m_text[m_position + 1] == 'U' || m_text[m_position + 1] == 'u')) {
                // If no low half follows, the cursor returns here and string() reads the second
                // escape by itself: \UD83D\U0041 gives U+FFFD and then A. With \UD83D\UDE00 the
                // halves give 0x10000 + 0xF400 + 0x200, which is U+1F600.
                size_t saved = m_position;
                m_position += 2;
                auto low = hexUnit();
                if (low && *low >= 0xDC00 && *low < 0xE000)
                    codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*low - 0xDC00);
                else
                    m_position = saved;
            }
            // A half left without its partner is no character and has no UTF-8 form.
            if (codePoint >= 0xD800 && codePoint < 0xE000)
                codePoint = 0xFFFD;
            appendUTF8(out, codePoint);
            return true;
        }
        default:
            // An octal escape of one to three digits: \101 goes 1, 8, 65 and gives A. The result
            // is cut to eight bits and taken as a code point, so \351 gives U+00E9, two bytes in
            // UTF-8.
            if (c >= '0' && c <= '7') {
                unsigned value = unsigned(c - '0');
                for (int i = 0; i < 2 && !atEnd() && peek() >= '0' && peek() <= '7'; ++i)
                    value = value * 8 + unsigned(m_text[m_position++] - '0');
                appendUTF8(out, value & 0xFF);
                return true;
            }
            // \" \\ \' and any other character stand for themselves.
            out += c;
            return true;
        }
    }

    std::string_view m_text;
    size_t m_position {0};
};

bool looksLikePropertyList(std::string_view text)
{
    // White space before the signature is allowed for this choice; text holding nothing else goes
    // to Parser, which gives an empty table.
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return false;
    text.remove_prefix(start);
    return text.starts_with("bplist") || text.starts_with("<?xml") || text.starts_with("<plist")
        || text.starts_with("<!DOCTYPE");
}

// Copies the entries whose key and value are both strings into a new table and leaves the source
// as it was.
RefPtr<NSDictionary> stringsOnly(const NSDictionary& source)
{
    auto table = NSMutableDictionary::create();
    for (auto& [key, value] : source) {
        auto* keyString = dynamic_cast<NSString*>(key.get());
        if (keyString && dynamic_cast<NSString*>(value.get()))
            table->set(keyString->utf8(), value.get());
    }
    return table;
}

} // namespace

RefPtr<NSDictionary> parseStringsTable(std::span<const uint8_t> bytes)
{
    auto text = decodeText(bytes);
    if (!text)
        return nullptr;
    if (looksLikePropertyList(*text)) {
        auto root = dynamicDowncast<NSDictionary>(PropertyList::parse(std::string_view(*text)));
        // A property list with another kind of root, such as an array, gives nil and is not tried
        // again as text.
        return root ? stringsOnly(*root) : nullptr;
    }
    return Parser(*text).parse();
}

RefPtr<NSDictionary> readStringsTable(const std::string& devicePath)
{
    auto contents = readFileContents(devicePath);
    return contents ? parseStringsTable(*contents) : nullptr;
}

} // namespace foundation
