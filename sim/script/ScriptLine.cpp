/*
 * Checks a script line, then splits it into words in one pass over its bytes. The checks come
 * first, so the splitter sees only valid UTF-8 without NUL. Comparing single bytes is enough
 * there, because quotes, blanks, backslashes and # never occur inside a multi-byte UTF-8
 * character.
 */
#include "ScriptLine.h"

#include <unicode/utf8.h>

namespace sim::script {
namespace {

bool isValidUTF8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = int32_t(text.size());
    for (int32_t offset = 0; offset < length;) {
        UChar32 character;
        // U8_NEXT moves offset on by itself and yields a negative value for an ill-formed
        // sequence.
        U8_NEXT(bytes, offset, length, character);
        if (character < 0)
            return false;
    }
    return true;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

ScriptLine failure(std::string reason)
{
    return {{}, std::move(reason)};
}

} // namespace

ScriptLine splitScriptLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos)
        return failure("the line holds a NUL byte");
    if (!isValidUTF8(line))
        return failure("the line is not UTF-8 text");

    ScriptLine result;
    std::string word;
    // Kept apart from word, so that "" yields an empty word: its quote sets inWord but adds no
    // text.
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // Closing a quote does not end the word: a"b c"d gives the one word ab cd.
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                word += line[++i];
            else
                word += c;
            continue;
        }
        if (isSpace(c)) {
            if (inWord)
                result.words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        if (c == '#' && !inWord)
            break;
        inWord = true;
        if (c == '"')
            quoted = true;
        else
            word += c;
    }
    if (quoted)
        return failure("a quote is not closed");
    if (inWord)
        result.words.push_back(std::move(word));
    return result;
}

} // namespace sim::script
