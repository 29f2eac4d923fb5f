#include <gtest/gtest.h>

#include <fstream>

#include "support/DeviceFolder.h"
#include "support/SimulatorRun.h"

// The real velmora-sim on a locked demo device with a passcode: the list on
// the lock screen calls at once, the passcode is asked for and checked, the
// display turns and the home screen hears it, and a contact renamed by another
// app renames the rows.

namespace {

namespace fs = std::filesystem;
using Answer = nlohmann::ordered_json;

class ScriptedLockScreenTest : public testing::Test {
protected:
    DeviceFolder root {{.create = false}};
    ScriptedSimulator simulator {
        root.path(), {"--clock-start", "2026-03-01T09:30:00Z", "--passcode", "1234"}};
};

TEST_F(ScriptedLockScreenTest, OnTheLockScreenATapCallsAtOnceAndOnlyTheRightPasscodeUnlocks)
{
    auto result = simulator.run("lock\npull\nmode Recents\ntap 0\nstate\ndismiss\n"
                                "unlock\nstate\npasscode 0000\npasscode cancel\nstate\n"
                                "unlock\npasscode 1234\nstate\n"
                                "passcode 1234\nunlock\n");
    ASSERT_EQ(result.answers.size(), 16u);
    const auto& a = result.answers;
    EXPECT_EQ(a[0], Answer({{"ok", true}}));
    const Answer& tapped = a[4];
    EXPECT_EQ(tapped["locked"], true);
    ASSERT_EQ(tapped["opened"].size(), 1u);
    EXPECT_TRUE(tapped["opened"][0].get<std::string>().starts_with("tel://")) << "a call needs no passcode";
    EXPECT_EQ(tapped["unlockRequests"], 0);
    EXPECT_TRUE(tapped["pending"].is_null());

    EXPECT_EQ(a[7]["unlockRequests"], 1);
    EXPECT_EQ(a[8]["unlocked"], false);
    EXPECT_EQ(a[10]["locked"], true) << "a wrong passcode, then Cancel";
    EXPECT_EQ(a[12]["unlocked"], true);
    EXPECT_EQ(a[13]["locked"], false);
    EXPECT_EQ(a[13]["unlockRequests"], 2);
    EXPECT_TRUE(a[14].contains("error")) << "nothing asks for a passcode now";
    EXPECT_TRUE(a[15].contains("error")) << "the device is not locked";
    EXPECT_EQ(result.status, 1) << "the run tells of the errors";
}

// The home screen drops a launch waiting for the passcode when it hears the
// display turn, off or on; the command answers once it has heard.
TEST_F(ScriptedLockScreenTest, TheHomeScreenHearsTheDisplayTurnAndDropsTheLaunchWaitingForThePasscode)
{
    const std::string arm = "pull\nmode Recents\ndetail 0\ncard action emailAddresses 0\nstate\n";
    auto result = simulator.run("lock\n" + arm + "display off\nstate\npasscode cancel\n" + arm
        + "display on\nstate\n" + "display on\ndisplay dim\n");
    ASSERT_EQ(result.answers.size(), 18u);
    const auto& a = result.answers;
    EXPECT_EQ(a[5]["pending"], "mailto:anna.smith@icloud.com") << "the address waits for the passcode";
    EXPECT_EQ(a[6], Answer({{"ok", true}}));
    EXPECT_TRUE(a[7]["pending"].is_null()) << "dropped as the display went off";
    EXPECT_EQ(a[13]["pending"], "mailto:anna.smith@icloud.com");
    EXPECT_EQ(a[14], Answer({{"ok", true}}));
    EXPECT_TRUE(a[15]["pending"].is_null()) << "dropped as the display came on";
    EXPECT_EQ(a[16], Answer({{"ok", true}})) << "already on: nothing to hear";
    EXPECT_TRUE(a[17].contains("error"));
}

// A home screen that cannot hear Darwin notifications (the device root's
// socket folder is a file) never hears the display turn: the command says so.
TEST_F(ScriptedLockScreenTest, ADisplayTurnTheHomeScreenDoesNotHearIsAnError)
{
    std::filesystem::create_directories(root.path() / "var/run");
    std::ofstream(root.path() / "var/run/notifyd.velmora") << "in the way\n";
    auto result = simulator.run("display off\n");
    ASSERT_EQ(result.answers.size(), 1u);
    EXPECT_EQ(
        result.answers[0]["error"], "the display turned, but the home screen did not hear it within 2 s");
    EXPECT_EQ(result.status, 1);
}

TEST_F(ScriptedLockScreenTest, ARenamedContactRenamesTheOpenList)
{
    auto result = simulator.run(
        "pull\nmode Recents\nstate\ncontact \"Anna Smith\" \"Anne Jones\"\nstate\ncontact Nobody Somebody\n");
    ASSERT_EQ(result.answers.size(), 6u);
    const auto& a = result.answers;
    auto before = listNames(a[2]);
    ASSERT_NE(std::find(before.begin(), before.end(), "Anna Smith"), before.end());
    EXPECT_EQ(a[3], Answer({{"ok", true}}));
    auto after = listNames(a[4]);
    EXPECT_EQ(std::find(after.begin(), after.end(), "Anna Smith"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "Anne Jones"), after.end()) << "reloaded while open";
    EXPECT_TRUE(a[5].contains("error"));
}

} // namespace
