// The Settings app driven by a script through the real velmora-sim: the
// pane's switches, its state and a screenshot.

#include <gtest/gtest.h>

#include "support/DeviceFolder.h"
#include "support/SimulatorRun.h"

namespace {

namespace fs = std::filesystem;
using Answer = nlohmann::ordered_json;

class PaneScriptTest : public testing::Test {
protected:
    DeviceFolder root {{.create = false}};
};

TEST_F(PaneScriptTest, SwitchesStateAndScreenshotOfThePane)
{
    std::string png = root.path().string() + ".png";
    auto run = runSimulator(root.path(),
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
    auto file = readWholeFile(root.path() / "var/mobile/Library/Preferences/com.tovrel.velmora.plist");
    EXPECT_EQ(file.substr(0, 8), "bplist00");
}

// A change the device cannot store (its preferences folder replaced by a link,
// which no write follows) is answered as an error, and the switch shows
// what the file holds.
TEST_F(PaneScriptTest, ASwitchWhoseChangeCannotBeSavedAnswersAnErrorAndShowsTheFile)
{
    auto first = runSimulator(
        root.path(), "switch Enabled on\nswitch \"Tap to Call\" on\n", {"--host", "preferences"});
    ASSERT_EQ(first.status, 0) << first.errors;
    fs::path folder = root.path() / "var/mobile/Library/Preferences";
    fs::rename(folder, root.path() / "var/mobile/Library/Moved");
    fs::create_directory_symlink("Moved", folder);
    auto file = readWholeFile(folder / "com.tovrel.velmora.plist");

    auto run = runSimulator(root.path(), "switch \"Tap to Call\" off\nstate\n", {"--host", "preferences"});
    ASSERT_EQ(run.answers.size(), 2u) << run.errors;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.answers[0]["error"], "the switch \"Tap to Call\" is still on: the change could not be saved");
    EXPECT_EQ(run.answers[1]["pane"]["values"]["VelmoraCallOnTapEnabled"], true);
    EXPECT_EQ(readWholeFile(folder / "com.tovrel.velmora.plist"), file);
}

} // namespace
