#include <gtest/gtest.h>

#include "TerminalText.h"
#include "support/ChildProcess.h"
#include "support/DeviceFolder.h"

namespace {

TEST(TerminalText, ControlCharactersAndBytesThatAreNotTextAreShownNotSent)
{
    const std::pair<std::string, std::string> cases[] = {
        {"+1 (415) 555-0100", "+1 (415) 555-0100"},
        {"anne@example.com", "anne@example.com"},
        {"Zo\xC3\xAB \xF0\x9F\x93\x9E", "Zo\xC3\xAB \xF0\x9F\x93\x9E"},
        {"55\x1B[31m01\x07", "55\\x1B[31m01\\x07"},
        {"a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
        {std::string("\0\x7F", 2), "\\x00\\x7F"},
        {"\xC2\x9B"
         "2J",
            "\\xC2\\x9B2J"}, // a C1 control in UTF-8
        {"\x9B"
         "2J",
            "\\x9B2J"}, // and as a lone byte
        {"back\\slash", "back\\\\slash"},
    };
    for (auto& [typed, shown] : cases)
        EXPECT_EQ(sim::cli::terminalText(typed), shown);
}

// --add-call with escape sequences and a bell, echoed by the real velmora-sim.
TEST(TerminalText, AddCallEchoesTheNumberWithoutItsControlCharacters)
{
    DeviceFolder root {{.create = false}};
    ChildProcess simulator({VELMORA_SIM, "--root", root.path().string(), "--add-call", "55\x1B[31m01\x07"});
    ASSERT_TRUE(simulator.started());
    std::string output = simulator.read();
    EXPECT_EQ(simulator.wait(), 0);
    EXPECT_EQ(output, "added a call with 55\\x1B[31m01\\x07 to " + root.path().string() + "\n");
}

// The root typed with --root is shown back the same way in the boot summary.
TEST(TerminalText, TheBootSummaryShowsTheRootWithoutItsControlCharacters)
{
    DeviceFolder folder {{.create = false}};
    std::string root = folder.path().string() + ".\x1B[2J";
    ChildProcess simulator({VELMORA_SIM, "--root", root}, "/dev/null");
    ASSERT_TRUE(simulator.started());
    std::string output = simulator.read();
    EXPECT_EQ(simulator.wait(), 0);
    EXPECT_TRUE(output.starts_with("device root: " + folder.path().string() + ".\\x1B[2J\n")) << output;
}

} // namespace
