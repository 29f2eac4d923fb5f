#include "TerminalText.h"

#include <cstdio>
#include <unicode/utf8.h>

namespace sim::cli {
namespace {

void escape(std::string& shown, std::string_view bytes)
{
    for (unsigned char c : bytes) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        shown += escaped;
    }
}

} // namespace

std::string terminalText(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        int32_t start = i;
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        std::string_view bytes = text.substr(size_t(start), size_t(i - start));
        // C0 and C1 controls, DEL, and bytes that are not UTF-8 (a lone 0x9B
        // is a control sequence to some terminals).
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
            escape(shown, bytes);
        else if (c == '\\')
            shown += "\\\\";
        else
            shown += bytes;
    }
    return shown;
}

} // namespace sim::cli
