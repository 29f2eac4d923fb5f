/*
 * Feeds scripts through a ScriptRunner in memory and reads back its answers, one JSON value to a
 * line. The runner looks a command up in a CommandTable, calls its handler and goes by the row's
 * Effect to decide whether the device must settle afterwards. Unknown commands and lines that
 * can't be split become error answers with their line number. The tests hold the runner to one
 * answer per command line and to carrying on after an error.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "LineReader.h"
#include "ScriptRunner.h"

namespace {

using namespace sim::script;

// A runner over a small table whose rows say what they got; it counts how
// often the device settled.
class ScriptRunnerTest : public testing::Test {
protected:
    void SetUp() override
    {
        table.add({"echo", "WORDS...", "answer the words", 0, anyNumberOfArguments, Effect::Acts,
            [](const Arguments& arguments) {
                return Answer {{"words", arguments.words()}};
            }});
        table.add({"look", "", "read", 0, 0, Effect::Reads, [](const Arguments&) { return ok(); }});
        table.add(
            {"wait", "", "move the clock", 0, 0, Effect::MovesClock, [](const Arguments&) { return ok(); }});
        table.add(
            {"fail", "", "cannot", 0, 0, Effect::Acts, [](const Arguments&) { return error("cannot"); }});
    }

    std::vector<Answer> run(const std::string& script)
    {
        std::istringstream input(script);
        std::ostringstream output;
        // result is replaced by each run, while settled keeps adding up over the runs of one test.
        result = ScriptRunner(table, [this] { ++settled; }).run(input, output);
        std::vector<Answer> answers;
        std::istringstream lines(output.str());
        // Parsing throws on a line that is not JSON, so stray output fails the test.
        for (std::string line; std::getline(lines, line);)
            answers.push_back(Answer::parse(line));
        return answers;
    }

    CommandTable table;
    ScriptResult result;
    int settled {0};
};

TEST_F(ScriptRunnerTest, OneAnswerLinePerCommandAndNoneForBlankOrCommentLines)
{
    auto answers = run("# a script\n\necho a \"b c\"\n   \nlook # and a comment\n");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], Answer({{"words", {"a", "b c"}}}));
    EXPECT_EQ(answers[1], ok());
    EXPECT_EQ(result.commands, 2u);
    EXPECT_EQ(result.errors, 0u);
}

TEST_F(ScriptRunnerTest, ErrorsNameTheLineAndTheRunGoesOn)
{
    // bulletin is not in this table, and \xc3 opens a two-byte sequence that "(" can't finish.
    auto answers = run("fail\nbulletin\necho \"open\n\xc3\x28\necho done\n");
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0], Answer({{"error", "cannot"}, {"line", 1}}));
    EXPECT_EQ(answers[1]["line"], 2);
    EXPECT_EQ(answers[2], Answer({{"error", "a quote is not closed"}, {"line", 3}}));
    EXPECT_EQ(answers[3], Answer({{"error", "the line is not UTF-8 text"}, {"line", 4}}));
    EXPECT_EQ(answers[4], Answer({{"words", {"done"}}}));
    EXPECT_EQ(result.errors, 4u);
}

TEST_F(ScriptRunnerTest, TheDeviceSettlesAfterActionsOnly)
{
    // fail counts although it answers an error: the effect in its row decides, not the outcome.
    run("look\nwait\necho\nfail\nlook\n");
    EXPECT_EQ(settled, 2) << "after echo and fail, which act; not after reading or moving the clock";
}

TEST_F(ScriptRunnerTest, ALineLongerThanTheLimitIsOneErrorAndTheNextLineRuns)
{
    // Three times the limit, so a reader that merely cut the line into pieces would answer more
    // than once.
    auto answers = run("echo " + std::string(3 * maximumLineBytes, 'x') + "\necho next\n");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["error"], "the line is longer than 65536 bytes");
    EXPECT_EQ(answers[1], Answer({{"words", {"next"}}}));
}

TEST_F(ScriptRunnerTest, AnswersAreValidJSONWhateverTheyQuote)
{
    // JSON text has to be UTF-8, and the library throws by default when it writes a lone 0xff. The
    // answer has to carry U+FFFD in its place.
    table.add({"quote", "", "answers text that is not UTF-8", 0, 0, Effect::Reads, [](const Arguments&) {
                   return Answer {{"name", "bad \xff byte"}};
               }});
    auto answers = run("quote\n");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["name"], "bad \xEF\xBF\xBD byte");
}

// Whatever the bytes, every line that is not blank or a comment gets exactly
// one answer, and the runner never stops early.
TEST_F(ScriptRunnerTest, RandomBytesNeverStopTheRun)
{
    // The fixed seed repeats the same scripts with the same standard library, so a failing round
    // can be run again.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 80);
    for (int round = 0; round < 200; ++round) {
        std::string script;
        int lines = 1 + round % 7;
        for (int line = 0; line < lines; ++line) {
            for (int n = length(random); n > 0; --n) {
                char c = char(byte(random));
                script += c == '\n' ? ' ' : c;
            }
            script += '\n';
        }
        // An open quote or a broken sequence at the end of the line before must not swallow this
        // one.
        script += "echo end\n";
        auto answers = run(script);
        ASSERT_FALSE(answers.empty());
        EXPECT_EQ(answers.back(), Answer({{"words", {"end"}}})) << "round " << round;
        // Compared with the runner's own count, because random lines may turn out blank or
        // comments.
        EXPECT_EQ(answers.size(), result.commands);
    }
}

} // namespace
