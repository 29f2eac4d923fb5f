// The Settings app driven by a script through the real velmora-sim: the
// pane's switches, its state and a screenshot.

#include <gtest/gtest.h>

#include "sim/SimulatorProcess.h"

namespace {

namespace fs = std::filesystem;
using Answer = nlohmann::ordered_json;

class PaneScriptTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::path(testing::TempDir()) / ("pane-script-" + std::to_string(getpid()));
        fs::remove_all(m_root);
    }
    void TearDown() override
    {
        fs::remove_all(m_root);
        for (const char* extension : {".script", ".out", ".err", ".png"})
            fs::remove(fs::path(m_root.string() + extension));
    }

    fs::path m_root;
};

TEST_F(PaneScriptTest, SwitchesStateAndScreenshotOfThePane)
{
    std::string png = m_root.string() + ".png";
    auto run = runSimulator(m_root,
        "state\n"
        "switch Enabled on\n"
        "state\n"
        "switch \"Tap to Call\" on\n"
        "state\n"
        "screenshot "
            + png
            + "\n"
              "switch Nowhere on\n",
        {"--host", "preferences"});
    ASSERT_EQ(run.answers.size(), 7u) << run.errors;
    EXPECT_EQ(run.status, 1) << "the last line's error";

    // A device whose home screen never ran has no preferences file: the main switch reads off.
    EXPECT_EQ(run.answers[0]["pane"]["shown"],
        Answer({"Enabled", "About", "Recent calls in the Notification Center"}));
    EXPECT_EQ(run.answers[0]["pane"]["values"], Answer({{"VelmoraEnabled", false}}));

    EXPECT_EQ(run.answers[1], Answer({{"ok", true}}));
    EXPECT_EQ(run.answers[2]["pane"]["shown"],
        Answer({"Enabled", "Favorites Row", "Favorites", "Lock Screen", "Show on Lock Screen", "Recent Calls",
            "Tap to Call", "About", "Recent calls in the Notification Center"}));
    EXPECT_EQ(run.answers[2]["pane"]["values"]["VelmoraEnabled"], true);
    EXPECT_EQ(run.answers[2]["pane"]["values"]["VelmoraCallOnTapEnabled"], false);

    EXPECT_EQ(run.answers[4]["pane"]["values"]["VelmoraCallOnTapEnabled"], true);
    EXPECT_EQ(run.answers[5]["path"], png);
    EXPECT_EQ(readWholeFile(png).substr(1, 3), "PNG");
    EXPECT_TRUE(run.answers[6].contains("error"));

    // What the pane stored is the device's preferences file, as the home screen reads it.
    auto file = readWholeFile(m_root / "var/mobile/Library/Preferences/com.tovrel.velmora.plist");
    EXPECT_EQ(file.substr(0, 8), "bplist00");
}

// A change the device cannot store (its preferences folder replaced by a link,
// which no write follows) is answered as an error, and the switch shows
// what the file holds.
TEST_F(PaneScriptTest, ASwitchWhoseChangeCannotBeSavedAnswersAnErrorAndShowsTheFile)
{
    auto first
        = runSimulator(m_root, "switch Enabled on\nswitch \"Tap to Call\" on\n", {"--host", "preferences"});
    ASSERT_EQ(first.status, 0) << first.errors;
    fs::path folder = m_root / "var/mobile/Library/Preferences";
    fs::rename(folder, m_root / "var/mobile/Library/Moved");
    fs::create_directory_symlink("Moved", folder);
    auto file = readWholeFile(folder / "com.tovrel.velmora.plist");

    auto run = runSimulator(m_root, "switch \"Tap to Call\" off\nstate\n", {"--host", "preferences"});
    ASSERT_EQ(run.answers.size(), 2u) << run.errors;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.answers[0]["error"], "the switch \"Tap to Call\" is still on: the change could not be saved");
    EXPECT_EQ(run.answers[1]["pane"]["values"]["VelmoraCallOnTapEnabled"], true);
    EXPECT_EQ(readWholeFile(folder / "com.tovrel.velmora.plist"), file);
}

} // namespace
