/*
 * Runs the simulator on short scripts and checks its exit status, its standard error and its JSON
 * answers. Answers come back in script order, one per command, so the tests pick them by position.
 * The cases cover the options that shape the device, refusals before boot, script errors, the
 * Settings host, and a drawing run without sanitizer settings.
 */
#include <gtest/gtest.h>

#include "support/DeviceFolder.h"
#include "support/SimulatorRun.h"

namespace {

namespace fs = std::filesystem;
using Answer = nlohmann::ordered_json;

class SimulatorScriptTest : public testing::Test {
protected:
    // The folder is not made here, so a run that is refused can be seen to leave no device root
    // behind.
    DeviceFolder root {{.create = false}};
};

TEST_F(SimulatorScriptTest, DeviceOptionsAndClockStartShapeTheBootedDevice)
{
    auto run = runSimulator(root.path(), "device\nadvance 90\ndevice\n",
        {"--model", "ipad", "--system", "7", "--locale", "de_DE", "--time-zone", "Europe/Berlin",
            "--orientation", "landscapeLeft", "--clock-start", "2026-03-01T09:30:00Z"});
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.answers.size(), 3u) << run.errors;
    const Answer& device = run.answers[0];
    EXPECT_EQ(device["family"], "iPad");
    EXPECT_EQ(device["model"], "iPad4,1");
    EXPECT_EQ(device["system"], "7.1.2");
    EXPECT_EQ(device["locale"], "de_DE");
    EXPECT_EQ(device["timeZone"], "Europe/Berlin");
    EXPECT_EQ(device["orientation"], "landscapeLeft");
    EXPECT_EQ(device["clock"], "2026-03-01T09:30:00Z");
    // 09:30:00 plus the 90 seconds of advance; answer 1 belongs to advance itself, so the second
    // device answer is at index 2.
    EXPECT_EQ(run.answers[2]["clock"], "2026-03-01T09:31:30Z")
        << "advance moves the virtual clock, and only it";
}

TEST_F(SimulatorScriptTest, BadOptionsAreRefusedBeforeBooting)
{
    struct Case {
        std::vector<std::string> options;
        // Only the start of the expected message: where it ends after a colon, the wording of the
        // reason is left open.
        std::string error;
    } cases[] {
        {{"--model", "watch"}, "velmora-sim: --model watch: not phone, ipod or ipad\nusage: velmora-sim"},
        {{"--system", "6"}, "velmora-sim: --system 6: "},
        {{"--time-zone", "Nowhere/Land"}, "velmora-sim: --time-zone Nowhere/Land: "},
        {{"--clock-start", "yesterday"}, "velmora-sim: --clock-start yesterday: "},
        {{"--add-call", "5551234"}, "velmora-sim: --add-call and --script cannot be combined"},
    };
    for (const Case& c : cases) {
        auto run = runSimulator(root.path(), "state\n", c.options);
        EXPECT_EQ(run.status, 2) << c.options[0];
        EXPECT_TRUE(run.answers.empty());
        EXPECT_FALSE(fs::exists(root.path())) << c.options[0];
        // rfind with position 0 can match only at the very start, so this is a prefix test and
        // nothing may be printed before the message.
        EXPECT_EQ(run.errors.rfind(c.error, 0), 0u) << run.errors;
    }
}

TEST_F(SimulatorScriptTest, OnlyAnswersOnStandardOutputAndTheExitStatusTellsOfErrors)
{
    auto run = runSimulator(
        root.path(), "# boot, then look\nstate\n\nnonsense \"here\ncall 5551234 --missed\nhelp\n");
    // One failed command is enough for status 1, although the script goes on and the call and help
    // after it succeed.
    EXPECT_EQ(run.status, 1) << "a command answered an error";
    ASSERT_EQ(run.answers.size(), 4u) << run.errors;
    EXPECT_TRUE(run.answers[0].contains("nc"));
    EXPECT_EQ(run.answers[1], Answer({{"error", "a quote is not closed"}, {"line", 4}}));
    EXPECT_EQ(run.answers[2]["ok"], true);
    EXPECT_TRUE(run.answers[3].contains("commands"));
    EXPECT_NE(run.errors.find("device root: "), std::string::npos)
        << "the boot summary goes to standard error";
}

TEST_F(SimulatorScriptTest, TheSettingsAppAnswersTheDevicesCommandsAndNotTheHomeScreens)
{
    auto run = runSimulator(root.path(), "device\npull\nstate\n", {"--host", "preferences"});
    ASSERT_EQ(run.answers.size(), 3u) << run.errors;
    EXPECT_EQ(run.answers[0]["family"], "iPhone");
    // A Home Screen command is unknown to this host, but the script continues to state.
    EXPECT_EQ(run.answers[1]["error"], "unknown command \"pull\" (help lists the commands)");
    EXPECT_TRUE(run.answers[2].contains("pane")) << "the Settings app's state is its pane's";
    EXPECT_FALSE(run.answers[2].contains("nc"));
}

// As the README shows it: no sanitizer options in the environment. The
// program carries its own leak suppressions, and the home screen's log holds
// real errors only.
TEST_F(SimulatorScriptTest, ARunThatDrawsExitsCleanWithoutSanitizerOptions)
{
    // Cleared before the run starts, so that options set for the tests themselves cannot hide a
    // leak report.
    for (const char* variable : {"LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
        unsetenv(variable);
    fs::path picture = root.path().string() + ".png";
    auto run = runSimulator(root.path(), "pull\nmode Recents\nscreenshot " + picture.string() + "\n");
    fs::remove(picture);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("LeakSanitizer"), std::string::npos) << run.errors;
    // The log lies inside the device root, so it is read while the fixture still holds the folder.
    std::string log = readWholeFile(root.path() / "tmp/TLVelmora.log");
    EXPECT_EQ(log.find("LeakSanitizer"), std::string::npos) << log;
    EXPECT_EQ(log.find("NSBundle: cannot load"), std::string::npos) << log;
}

} // namespace
