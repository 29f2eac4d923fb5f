/*
 * Covers the two steps that turn script text into words: LineReader cuts a stream into numbered
 * lines and caps how much of one it keeps, and splitScriptLine breaks a line into words or gives
 * the reason it can't. The split cases come from a table, run as one named test each, and compare
 * both the words and the error, so a refused line must also yield no words.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "LineReader.h"
#include "ScriptLine.h"

namespace {

using sim::script::splitScriptLine;

struct SplitCase {
    const char* what;
    std::string line;
    std::vector<std::string> words;
    std::string error {};
};

class ScriptLineSplit : public testing::TestWithParam<SplitCase> { };

TEST_P(ScriptLineSplit, WordsOrTheReason)
{
    auto split = splitScriptLine(GetParam().line);
    EXPECT_EQ(split.words, GetParam().words);
    EXPECT_EQ(split.error, GetParam().error);
}

// Quotes only group, so Re"cent s"x is the one word Recent sx. Inside them a backslash escapes a
// quote or another backslash, but is plain text before an n. The NUL row passes a length of 6,
// without which the literal would end at "tap" and the case would test nothing.
const SplitCase splitCases[] {
    {"blank", "", {}},
    {"spaces and tabs only", " \t  ", {}},
    {"comment", "# pull down first", {}},
    {"comment after spaces", "   # indented", {}},
    {"words", "tap 3", {"tap", "3"}},
    {"runs of spaces and tabs", "  call\t 5551234   --missed ", {"call", "5551234", "--missed"}},
    {"comment after words", "mode Recents # the plug-in's", {"mode", "Recents"}},
    {"hash inside a word is text", "call 555#12", {"call", "555#12"}},
    {"quotes group words", "bulletin \"Call me back\"", {"bulletin", "Call me back"}},
    {"hash inside quotes is text", "bulletin \"# not a comment\"", {"bulletin", "# not a comment"}},
    {"quotes join the word they stand in", "mode Re\"cent s\"x", {"mode", "Recent sx"}},
    {"empty quotes are an empty word", "bulletin \"\"", {"bulletin", ""}},
    {"escaped quote and backslash", R"(bulletin "say \"hi\" \\o/")", {"bulletin", R"(say "hi" \o/)"}},
    {"other backslashes are text", R"(bulletin "a\nb" c\d)", {"bulletin", R"(a\nb)", R"(c\d)"}},
    {"carriage return at the end", "state\r", {"state"}},
    {"UTF-8 text", "bulletin \"Grüße ☎ 📞\"", {"bulletin", "Grüße ☎ 📞"}},
    {"unclosed quote", "bulletin \"half", {}, "a quote is not closed"},
    {"quote escaped at the end", R"(bulletin "half\")", {}, "a quote is not closed"},
    {"lone quote", "\"", {}, "a quote is not closed"},
    {"invalid byte", "tap \xff", {}, "the line is not UTF-8 text"},
    {"truncated sequence", "bulletin \xe2\x98", {}, "the line is not UTF-8 text"},
    {"overlong encoding", "tap \xc0\xaf", {}, "the line is not UTF-8 text"},
    {"encoded surrogate", "tap \xed\xa0\x80", {}, "the line is not UTF-8 text"},
    {"NUL byte", std::string("tap\0 1", 6), {}, "the line holds a NUL byte"},
};

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptLineSplit, testing::ValuesIn(splitCases), [](const testing::TestParamInfo<SplitCase>& info) {
        // googletest wants unique names without spaces or punctuation, so such characters are
        // dropped and the next one kept is made upper case: "UTF-8 text" becomes UTF8Text.
        std::string name;
        bool upper = true;
        for (char c : std::string(info.param.what)) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                upper = true;
                continue;
            }
            name += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        }
        return name;
    });

TEST(LineReader, NumbersLinesAndCutsLongOnesWithoutKeepingThem)
{
    std::string longLine(100, 'x');
    std::istringstream input("state\n\n" + longLine + "\ntap 1\nlast");
    sim::script::LineReader reader(input, 10);
    std::vector<sim::script::ReadLine> lines;
    // The end of input gives no value, while a blank line is a value with empty text and so does
    // not stop the loop.
    while (auto line = reader.next())
        lines.push_back(*line);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "state");
    EXPECT_EQ(lines[1].text, "");
    // The other 90 characters are dropped up to the line end, so the long line counts once and
    // "tap 1" is number 4.
    EXPECT_TRUE(lines[2].tooLong);
    EXPECT_EQ(lines[2].text.size(), 10u);
    EXPECT_EQ(lines[3].text, "tap 1");
    EXPECT_FALSE(lines[3].tooLong);
    EXPECT_EQ(lines[3].number, 4u);
    EXPECT_EQ(lines[4].text, "last") << "a last line without a line end still counts";
}

TEST(LineReader, ALineOfExactlyTheLimitIsWhole)
{
    std::istringstream input("0123456789\n");
    sim::script::LineReader reader(input, 10);
    auto line = reader.next();
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->tooLong);
    // The final line end closes the line and does not begin an empty one.
    EXPECT_FALSE(reader.next());
}

} // namespace
