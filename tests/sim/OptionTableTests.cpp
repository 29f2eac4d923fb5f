/*
 * Checks the command line reader at two levels. The first tests use a small table whose handlers
 * log what they were given, so one flat list shows which rows ran, in what order and with which
 * values. The later tests run the simulator's real rows through parseSimulatorOptions and look at
 * the filled SimulatorOptions, or at the exact error text. Options that do not go together are
 * covered there too.
 */
#include <gtest/gtest.h>

#include "OptionTable.h"
#include "SimulatorOptions.h"

namespace {

using namespace sim;
using cli::OptionError;
using cli::OptionTable;
using Values = std::vector<std::string>;

// A table of a switch, a one-value row that refuses "bad", and a two-value row,
// each recording what it got.
class OptionTableTest : public testing::Test {
protected:
    OptionTableTest()
        : table("tool")
    {
        table.addSynopsis("[--verbose] --pair A B");
        table.addHeading("things:");
        table.add({"--verbose", {}, "say more", record("--verbose")});
        // A refused value returns before anything is recorded, so it leaves no trace in calls. The
        // returned text becomes the last part of the error the table reports.
        table.add({"--size", {"N"}, "the size", [this](const Values& values) -> OptionError {
                       if (values[0] == "bad")
                           return "not a size";
                       return record("--size")(values);
                   }});
        table.add({"--pair", {"A", "B"}, "two words", record("--pair")});
    }

    // The handler keeps its own copy of the name but only a pointer to the fixture, whose calls it
    // appends to; the table holding it is a member of the same fixture.
    cli::Option::Handler record(std::string name)
    {
        return [this, name](const Values& values) {
            calls.push_back(name);
            for (const std::string& value : values)
                calls.push_back(value);
            return OptionError();
        };
    }

    OptionTable table;
    Values calls;
};

TEST_F(OptionTableTest, RunsEachRowWithItsValuesInOrder)
{
    // --pair claims the next two words, so "--x" is a value here and not an unknown option.
    auto result = table.parse({"--pair", "--x", "y", "--verbose", "--size", "3"});
    EXPECT_FALSE(result.error);
    EXPECT_FALSE(result.help);
    EXPECT_EQ(calls, Values({"--pair", "--x", "y", "--verbose", "--size", "3"}))
        << "a value is the next word whatever it looks like";
}

TEST_F(OptionTableTest, AnErrorNamesTheOptionAndStopsReading)
{
    // All cases share one table and one log. Only the second gets as far as running a row,
    // --verbose, before its error; in the last, --verbose stands behind the refused size and must
    // not run. That leaves a single entry in the log.
    struct Case {
        Values arguments;
        std::string error;
    } cases[] {
        {{"--frobnicate"}, "unknown option \"--frobnicate\" (--help lists the options)"},
        {{"--verbose", "size"}, "unknown option \"size\" (--help lists the options)"},
        {{"--size"}, "usage: --size N"},
        {{"--pair", "a"}, "usage: --pair A B"},
        {{"--pair", "", "b"}, "usage: --pair A B"},
        {{"--size", "bad", "--verbose"}, "--size bad: not a size"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.parse(c.arguments).error.value_or("no error"), c.error) << c.arguments[0];
    EXPECT_EQ(calls, Values({"--verbose"})) << "nothing after an error runs";
}

TEST_F(OptionTableTest, AnOptionalValueIsTakenUnlessTheNextWordIsAnOption)
{
    // The last argument makes the value optional, which also puts it in brackets in the usage
    // text.
    table.add({"--serve", {"PORT"}, "serve", record("--serve"), true});
    // The first --serve takes 9000, the second finds an option next and runs without a value, and
    // the third stands at the end of the line and does the same.
    EXPECT_FALSE(table.parse({"--serve", "9000", "--serve", "--verbose", "--serve"}).error);
    EXPECT_EQ(calls, Values({"--serve", "9000", "--serve", "--verbose", "--serve"}));
    EXPECT_NE(table.usage().find("  --serve [PORT]  serve\n"), std::string::npos) << table.usage();
}

TEST_F(OptionTableTest, HelpIsAskedWhereverItStands)
{
    // The second line asks with the short form, after a row that has already run and before a word
    // the table does not know.
    for (const Values& arguments : {Values {"--help"}, Values {"--verbose", "-h", "--frobnicate"}})
        EXPECT_TRUE(table.parse(arguments).help);
}

TEST_F(OptionTableTest, UsageListsTheSynopsesAndEveryRowUnderItsHeading)
{
    // The descriptions line up two spaces after the longest row, "--pair A B". The --help row
    // comes from the table itself, as the fixture never adds it.
    EXPECT_EQ(table.usage(),
        "usage: tool [--verbose] --pair A B\n"
        "things:\n"
        "  --verbose   say more\n"
        "  --size N    the size\n"
        "  --pair A B  two words\n"
        "  --help      list the options (also -h)\n");
}

TEST(SimulatorOptionsTest, ReadsTheRunFromTheRows)
{
    SimulatorOptions options;
    // --render-details takes two values and fills two fields, the record number and the file name.
    // The family arrives as "iPad" although the line says "ipad", as in the setter's own test.
    auto commandLine
        = parseSimulatorOptions({"--root", "/tmp/phone", "--host", "preferences", "--model", "ipad",
                                    "--render-details", "3", "d.png", "--rows", "12", "--no-telephony"},
            options);
    // The message after << is evaluated only on failure, so an absent error is not dereferenced.
    ASSERT_FALSE(commandLine.error) << *commandLine.error;
    EXPECT_EQ(options.host.deviceRoot, "/tmp/phone");
    EXPECT_EQ(options.host.kind, HostKind::Preferences);
    EXPECT_EQ(options.host.device.family, "iPad");
    EXPECT_EQ(options.detailsRecord, 3u);
    EXPECT_EQ(options.detailsPNG, "d.png");
    EXPECT_EQ(options.rowLimit, 12u);
    EXPECT_FALSE(options.host.telephonyAvailable);

    // The words after the number are options of the call itself; they end up in the call, not in
    // the run's own settings.
    SimulatorOptions call;
    ASSERT_FALSE(
        parseSimulatorOptions({"--add-call", "5551234", "--missed", "--facetime-audio"}, call).error);
    ASSERT_TRUE(call.call);
    EXPECT_EQ(call.call->address, "5551234");
    EXPECT_EQ(call.call->direction, callhistory::CallDirection::Missed);
}

TEST(SimulatorOptionsTest, ServeTakesAnOptionalPortAndTheAddresses)
{
    SimulatorOptions plain;
    // The word after --serve is an option, so no port is taken and the field stays empty. With no
    // address given, both loopback addresses are used.
    ASSERT_FALSE(parseSimulatorOptions({"--serve", "--model", "ipad"}, plain).error);
    ASSERT_TRUE(plain.serve);
    EXPECT_FALSE(plain.serve->port);
    EXPECT_EQ(plain.serve->addresses, Values({"127.0.0.1", "::1"}));
    // The device options are also kept as they were typed, "ipad" and not "iPad", so that they can
    // be passed on as arguments.
    EXPECT_EQ(plain.deviceArguments, Values({"--model", "ipad"})) << "for the Settings app's process";

    SimulatorOptions chosen;
    // An address may come before --serve, so whether the two go together can be judged only once
    // the whole line is read. The addresses given replace the default pair and keep their order.
    ASSERT_FALSE(parseSimulatorOptions(
        {"--serve-address", "::1", "--serve", "9000", "--serve-address", "192.168.0.7"}, chosen)
                     .error);
    EXPECT_EQ(chosen.serve->port, 9000);
    EXPECT_EQ(chosen.serve->addresses, Values({"::1", "192.168.0.7"}));
}

TEST(SimulatorOptionsTest, RefusalsNameTheOptionAtFault)
{
    // A row's refusal repeats the option with its values before the reason, as in "--rows 0: ...".
    // An error about a detail of a call is put behind "--add-call" and the number, and options
    // that clash are named together.
    struct Case {
        Values arguments;
        std::string error;
    } cases[] {
        {{"--model", "watch"}, "--model watch: not phone, ipod or ipad"},
        {{"--system", "6"}, "--system 6: not 7, 8 or a version of either"},
        {{"--time-zone", "Nowhere/Land"}, "--time-zone Nowhere/Land: not a known time zone"},
        {{"--clock-start", "yesterday"}, "--clock-start yesterday: not a time such as 2026-03-01T09:30:00Z"},
        {{"--host", "mail"}, "--host mail: not springboard or preferences"},
        {{"--rows", "0"}, "--rows 0: not a number of rows from 1"},
        {{"--render-details", "-1", "d.png"}, "--render-details -1 d.png: not a record number from 0"},
        {{"--root"}, "usage: --root DIR"},
        {{"--missed"}, "--missed needs --add-call"},
        {{"--add-call", "5551234", "--duration", "forever"},
            "--add-call 5551234: --duration needs a number of seconds from 0 to 10000000, not \"forever\""},
        {{"--add-call", "5551234", "--script", "-"}, "--add-call and --script cannot be combined"},
        {{"--rename-contact", "Anna Smith", "Anne Jones", "--add-call", "1"},
            "--rename-contact and --add-call cannot be combined"},
        {{"--serve", "70000"}, "--serve 70000: not a port from 0 to 65535"},
        {{"--serve-address", "localhost", "--serve"},
            "--serve-address localhost: not a numeric IPv4 or IPv6 address"},
        {{"--serve-address", "::1"}, "--serve-address needs --serve"},
        {{"--serve", "--script", "-"}, "--serve and --script cannot be combined"},
        {{"--serve", "--clock-start", "2026-03-01T09:30:00Z"},
            "--serve runs on the real clock: it cannot be combined with --clock-start"},
        {{"--serve", "--host", "preferences"},
            "--serve boots the home screen and starts the Settings app itself: leave out --host"},
    };
    for (const Case& c : cases) {
        // New for each case, since a --serve or --add-call left over from an earlier row could set
        // off a refusal for options that clash.
        SimulatorOptions options;
        EXPECT_EQ(parseSimulatorOptions(c.arguments, options).error.value_or("no error"), c.error);
    }
}

} // namespace
