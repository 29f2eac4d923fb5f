/*
 * Checks how a command table picks a row from a list of words, what it refuses and how it reads
 * arguments. The fixture fills a table with handlers that record their name and the words they
 * were given, so a test can tell which row ran, with what, or that none did. Refusals come back as
 * answers holding an error text, which the tests compare word for word. The last test needs no
 * table and tries the conversions of Arguments directly.
 */
#include <gtest/gtest.h>

#include "CommandTable.h"

namespace {

using namespace sim::script;

// A table of two plain rows and a family, each handler recording what it got.
class CommandTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Makes a handler for a name. The name is captured by value, because the handler is called
        // long after this call has ended; the captured fixture owns the table and so lives as long
        // as its handlers.
        auto record = [this](std::string name) {
            return [this, name](const Arguments& arguments) {
                calls.push_back(name);
                received = arguments.words();
                return ok();
            };
        };
        // The two numbers are the fewest and the most words allowed after the name: "bulletin"
        // with 1 and 2 takes "a" or "a b" and answers "a b c" with its usage.
        table.add({"tap", "ROW", "tap a row", 1, 1, Effect::Acts, record("tap")});
        table.add({"bulletin", "TEXT [MORE]", "post", 1, 2, Effect::Acts, record("bulletin")});
        // Two rows sharing a first word form a family. The second word selects the row, and
        // "sheet" alone is answered with both choices, "sheet clear|cancel".
        table.add({"sheet clear", "", "destroy", 0, 0, Effect::Acts, record("sheet clear")});
        table.add({"sheet cancel", "", "keep", 0, 0, Effect::Acts, record("sheet cancel")});
    }

    // Runs the command for real, so a handler is called if the words are accepted. The text for
    // success differs from every expected error, so a wrongly accepted command shows up as a
    // mismatch.
    std::string errorOf(const std::vector<std::string>& words)
    {
        Answer answer = table.run(words);
        return isError(answer) ? answer["error"].get<std::string>() : std::string("no error");
    }

    CommandTable table;
    std::vector<std::string> calls;
    // Holds the words of the latest call only, while the list of names above grows with each call.
    std::vector<std::string> received;
};

TEST_F(CommandTableTest, RunsTheRowWithTheWordsAfterItsName)
{
    EXPECT_EQ(table.run({"tap", "3"}), ok());
    EXPECT_EQ(received, std::vector<std::string>({"3"}));
    EXPECT_EQ(table.run({"sheet", "cancel"}), ok());
    // Both words belong to the row's name, so nothing is left over for the handler.
    EXPECT_EQ(received, std::vector<std::string>());
    EXPECT_EQ(calls, std::vector<std::string>({"tap", "sheet cancel"}));
}

TEST_F(CommandTableTest, RefusesWithoutRunningAnything)
{
    struct Case {
        std::vector<std::string> words;
        std::string error;
    } cases[] {
        {{"frobnicate"}, "unknown command \"frobnicate\" (help lists the commands)"},
        {{"TAP", "1"}, "unknown command \"TAP\" (help lists the commands)"},
        {{"tap"}, "usage: tap ROW"},
        {{"tap", "1", "2"}, "usage: tap ROW"},
        {{"bulletin", "a", "b", "c"}, "usage: bulletin TEXT [MORE]"},
        {{"sheet"}, "usage: sheet clear|cancel"},
        {{"sheet", "burn"}, "usage: sheet clear|cancel"},
        {{"sheet", "clear", "now"}, "usage: sheet clear"},
        {{}, "no command"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.words), c.error) << testing::PrintToString(c.words);
    // Covers all the cases at once: a handler run by any of them would have left its name here.
    EXPECT_TRUE(calls.empty());
}

TEST_F(CommandTableTest, HelpListsEveryRowInOrder)
{
    Answer help = table.run({"help"});
    ASSERT_TRUE(help.contains("commands"));
    std::vector<std::string> listed;
    for (const auto& row : help["commands"])
        listed.push_back(row["command"].get<std::string>());
    // "help" comes first although SetUp() never adds it: the table brings that row itself. The
    // others follow in the order they were added.
    EXPECT_EQ(listed,
        std::vector<std::string>({"help", "tap ROW", "bulletin TEXT [MORE]", "sheet clear", "sheet cancel"}));
    EXPECT_EQ(help["commands"][1]["help"], "tap a row");
}

TEST_F(CommandTableTest, ALaterRowOfTheSameNameReplacesTheEarlierAndARowWithoutHandlerIsLeftOut)
{
    // The new row takes two words where the old one took one, so reaching "replaced" with "1" and
    // "2" shows that the word limits changed along with the handler.
    table.add({"tap", "ROW COLUMN", "tap a cell", 2, 2, Effect::Acts,
        [](const Arguments&) { return error("replaced"); }});
    table.add({"ghost", "", "no handler", 0, 0, Effect::Acts, nullptr});
    EXPECT_EQ(errorOf({"tap", "1", "2"}), "replaced");
    EXPECT_EQ(errorOf({"ghost"}), "unknown command \"ghost\" (help lists the commands)");
    // "help" and the four rows from SetUp(): the replacement took the old row's place, and the row
    // without a handler was not added.
    EXPECT_EQ(table.commands().size(), 5u);
}

TEST(Arguments, IndicesNumbersAndChoices)
{
    Arguments arguments(
        {"0", "12", "-1", "1e3", "0x10", " 3", "", "99999999999999999999", "2.5", "nan", "inf", "missed"});
    std::vector<std::optional<long>> indices;
    for (size_t i = 0; i < arguments.count(); ++i)
        indices.push_back(arguments.index(i));
    // An index is plain decimal digits that fit a long. Just the first two words qualify; a sign,
    // an exponent, hex, a leading space, an empty word, a fraction and twenty nines are all
    // refused.
    std::vector<std::optional<long>> expected(arguments.count(), std::nullopt);
    expected[0] = 0;
    expected[1] = 12;
    EXPECT_EQ(indices, expected);

    // Numbers are read more freely than indices: "1e3", refused above, is 1000 here, and a sign or
    // a fraction is accepted. The result must still be finite.
    EXPECT_EQ(arguments.number(3), 1000.0);
    EXPECT_EQ(arguments.number(8), 2.5);
    EXPECT_EQ(arguments.number(2), -1.0);
    EXPECT_FALSE(arguments.number(9)) << "not a number";
    EXPECT_FALSE(arguments.number(10)) << "infinite";
    EXPECT_FALSE(arguments.number(6)) << "empty";

    // The result is the position in the list of choices, so "missed" gives 1. The word "0" is no
    // choice, even though it would be a valid position.
    EXPECT_EQ(arguments.choice(11, {"all", "missed"}), 1u);
    EXPECT_FALSE(arguments.choice(0, {"all", "missed"}));
}

} // namespace
