#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/DeviceFolder.h"
#include "support/SimulatorRun.h"

// The real velmora-sim drawing what is on top: the Notification Center held
// sideways, the lock screen, its passcode entry typed on the keypad and the
// centre pulled over the lock screen; and a script waiting for a change that
// another process makes.

namespace {

namespace fs = std::filesystem;
using Answer = nlohmann::ordered_json;

// Reads width and height straight from the header, at bytes 16 and 20, which is why 24 bytes are
// the least it accepts. A missing, short or non-PNG file gives {0, 0}, so the caller's comparison
// fails instead of reading out of range.
std::pair<int, int> pngSize(const fs::path& path)
{
    std::string bytes = readWholeFile(path);
    if (bytes.size() < 24 || bytes.substr(0, 8) != "\x89PNG\r\n\x1a\n")
        return {0, 0};
    auto bigEndian = [&](size_t at) {
        // Without the unsigned cast a byte above 127 could turn negative and its sign bits would
        // spoil the OR. A width of 750 is 00 00 02 EE: 2 * 256 + 238.
        auto byte = [&](size_t i) { return int(static_cast<unsigned char>(bytes[at + i])); };
        return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
    };
    return {bigEndian(16), bigEndian(20)};
}

// The text must lie within one line of the dump. Callers may start it at "; frame" to match a
// frame whatever the view's class is.
bool dumpHas(const Answer& dump, const std::string& text)
{
    for (const auto& line : dump["views"])
        if (line.get<std::string>().find(text) != std::string::npos)
            return true;
    return false;
}

// The dump's lines of the passcode views, each with "shown" or "hidden".
std::vector<std::string> passcodeViews(const Answer& dump)
{
    // The order is that of the dump's lines, and callers compare the whole vector, so the number
    // of passcode views and their order are checked too. A view not marked hidden counts as shown.
    std::vector<std::string> views;
    for (const auto& line : dump["views"]) {
        const std::string& text = line.get<std::string>();
        if (text.find("<SBUIPasscodeLockView;") != std::string::npos)
            views.push_back(text.find("hidden = YES") != std::string::npos ? "hidden" : "shown");
    }
    return views;
}

class ScriptedScreensTest : public testing::Test {
protected:
    DeviceFolder root {{.create = false}};
    ScriptedSimulator simulator {root.path()};

    // Beside the root, so that it goes with it.
    fs::path file(const std::string& name) const { return root.path().string() + "." + name; }
};

// The demo phone is 375 by 667 points at scale 2: sideways 667 across, 375 down.
TEST_F(ScriptedScreensTest, HeldSidewaysTheCentreItsModesAndTheScreenshotLieInLandscape)
{
    auto result = runSimulator(root.path(),
        "device\npull\nmode Recents\ndump\nscreenshot " + file("landscape.png").string() + "\n",
        {"--orientation", "landscape"});
    ASSERT_EQ(result.answers.size(), 5u) << result.errors;
    EXPECT_EQ(result.answers[0]["orientation"], "landscapeRight");
    const Answer& dump = result.answers[3];
    EXPECT_TRUE(dumpHas(dump, "; frame = (0 20; 667 355); autoresize = 18"))
        << "the content under the status bar";
    EXPECT_TRUE(dumpHas(dump, "<UISegmentedControl; frame = (8 8; 651 28)")) << "the mode header across";
    EXPECT_TRUE(dumpHas(dump, "; frame = (0 0; 667 280.5)")) << "the list: 375 down less 94.5 of chrome";
    EXPECT_TRUE(dumpHas(dump, "<TLVelmoraTableViewCell;"));
    EXPECT_EQ(pngSize(file("landscape.png")), std::make_pair(1334, 750));
    EXPECT_EQ(result.status, 0);
}

TEST_F(ScriptedScreensTest, TheLockScreenThePasscodeEntryAndTheCentreOverTheLockScreenAreDrawnOnTop)
{
    auto result = runSimulator(root.path(),
        "lock\ndump\nscreenshot " + file("lock.png").string() + "\nunlock\nkeypad 12\ndump\nscreenshot "
            + file("passcode.png").string() + "\nkeypad 99\nkeypad 12\nkeypad 34\nstate\n"
            + "lock\npull\ndump\nscreenshot " + file("over.png").string() + "\n",
        {"--passcode", "1234", "--clock-start", "2026-03-01T09:30:00Z", "--time-zone", "UTC"});
    ASSERT_EQ(result.answers.size(), 15u) << result.errors;
    const auto& a = result.answers;
    EXPECT_TRUE(dumpHas(a[1], "text = '9:30'")) << "the time large, without AM or PM";
    EXPECT_TRUE(dumpHas(a[1], "text = 'Sunday, March 1'"));
    EXPECT_TRUE(dumpHas(a[1], "text = 'slide to unlock'"));
    EXPECT_EQ(passcodeViews(a[1]), std::vector<std::string> {"hidden"});
    EXPECT_FALSE(dumpHas(a[1], "<SBNotificationCenterHeaderView")) << "the centre is not pulled";

    EXPECT_EQ(a[4], Answer({{"ok", true}, {"locked", true}, {"entered", 2}}));
    EXPECT_TRUE(dumpHas(a[5], "text = 'Enter Passcode'"));
    EXPECT_EQ(passcodeViews(a[5]), std::vector<std::string> {"shown"}) << "in place of the clock";
    EXPECT_TRUE(dumpHas(a[5], "text = 'Cancel'"));
    EXPECT_EQ(a[7], Answer({{"ok", true}, {"locked", true}, {"entered", 0}})) << "1299 is wrong: cleared";
    EXPECT_EQ(a[9], Answer({{"ok", true}, {"locked", false}, {"entered", 0}}));
    EXPECT_EQ(a[10]["locked"], false);

    EXPECT_TRUE(dumpHas(a[13], "text = 'slide to unlock'")) << "the lock screen under the centre";
    EXPECT_TRUE(dumpHas(a[13], "<SBNotificationCenterHeaderView") || dumpHas(a[13], "<UISegmentedControl"));

    auto lock = pngSize(file("lock.png"));
    EXPECT_EQ(lock, std::make_pair(750, 1334));
    EXPECT_EQ(pngSize(file("passcode.png")), lock);
    EXPECT_EQ(pngSize(file("over.png")), lock);
    EXPECT_NE(readWholeFile(file("lock.png")), readWholeFile(file("passcode.png")));
    EXPECT_NE(readWholeFile(file("lock.png")), readWholeFile(file("over.png")));
    EXPECT_EQ(result.status, 0);
}

// A person's message from the favourites row on the lock screen: the
// application's passcode entry comes up over everything, and typing the
// passcode on its keypad opens the message.
TEST_F(ScriptedScreensTest, AnApplicationsPasscodeEntryIsDrawnOverTheLockScreenAndTypedOn)
{
    auto result = runSimulator(root.path(),
        "lock\npull\nmode Recents\ndrag 150\nrelease\nperson 2 message\ndump\nscreenshot "
            + file("passcode.png").string() + "\nkeypad 1234\nstate\n",
        {"--passcode", "1234"});
    ASSERT_EQ(result.answers.size(), 10u) << result.errors;
    const auto& a = result.answers;
    EXPECT_EQ(passcodeViews(a[6]), (std::vector<std::string> {"hidden", "shown"}))
        << "the lock screen's own under the application's";
    EXPECT_TRUE(dumpHas(a[6], "text = 'slide to unlock'"));
    EXPECT_EQ(pngSize(file("passcode.png")), std::make_pair(750, 1334));
    EXPECT_EQ(a[8], Answer({{"ok", true}, {"locked", false}, {"entered", 0}}));
    EXPECT_EQ(a[9]["opened"], Answer::array({"sms:+1%20646-555-0133"}));
    EXPECT_EQ(result.status, 0);
}

// The script reads its state, then waits; only then does the Contacts app,
// a process of its own, rename a contact. Nothing runs the home screen's run
// loop between the two, so the change cannot slip past the wait.
TEST_F(ScriptedScreensTest, AScriptWaitsForAContactRenamedInAnotherProcess)
{
    fs::path script = root.path().string() + ".script";
    const char* changed = "kCallHistoryAddressBookChangedInternalNotification";
    std::ofstream(script) << "pull\nmode Recents\nstate\nwait " << changed << " 20\nstate\nwait " << changed
                          << " 0\nwait\nwait \"\"\nwait " << changed << " 31\n";
    ChildProcess simulator(
        {VELMORA_SIM, "--root", root.path().string(), "--script", script.string()}, "/dev/null");
    ASSERT_TRUE(simulator.started());
    // Each answer as the simulator writes it.
    auto next = [&simulator]() -> std::optional<Answer> {
        std::string line = simulator.readLine();
        if (line.empty())
            return std::nullopt;
        return Answer::parse(line, nullptr, false);
    };
    std::vector<Answer> a;
    for (int i = 0; i < 3; ++i) {
        auto answer = next();
        ASSERT_TRUE(answer) << "answer " << i;
        a.push_back(*answer);
    }
    auto before = listNames(a[2]);
    ASSERT_NE(std::find(before.begin(), before.end(), "Anna Smith"), before.end());

    {
        ChildProcess contacts(
            {VELMORA_SIM, "--root", root.path().string(), "--rename-contact", "Anna Smith", "Anne Jones"},
            "/dev/null");
        contacts.read();
        EXPECT_EQ(contacts.wait(), 0);
    }
    while (auto answer = next())
        a.push_back(*answer);
    EXPECT_EQ(simulator.wait(), 1) << "the last lines are refused";
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[3], Answer({{"ok", true}, {"arrived", true}}));
    auto after = listNames(a[4]);
    EXPECT_EQ(std::find(after.begin(), after.end(), "Anna Smith"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "Anne Jones"), after.end());
    EXPECT_EQ(a[5], Answer({{"ok", true}, {"arrived", false}})) << "nothing more was posted";
    for (size_t i : {6, 7, 8})
        EXPECT_TRUE(a[i].contains("error")) << "no name, an empty one, longer than 30 s: " << a[i].dump();
    fs::remove(script);
}

} // namespace
