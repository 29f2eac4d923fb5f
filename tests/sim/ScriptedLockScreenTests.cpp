/*
 * Each test sends one whole script to a single simulator process and then reads the answers by
 * index, answer n belonging to script line n counted from 0. State carries over from line to line,
 * so a command added in the middle shifts every later index and may change what the later answers
 * hold. The fixture fixes the clock and the passcode for every run.
 */
#include <gtest/gtest.h>

#include "SimulatorProcess.h"

// The real velmora-sim on a locked demo device with a passcode: the list on
// the lock screen calls at once, the passcode is asked for and checked, the
// display turns, and a contact renamed by another app renames the rows.

namespace {

namespace fs = std::filesystem;
using Answer = nlohmann::ordered_json;

class ScriptedLockScreenTest : public FreshDeviceRootTest {
protected:
    ScriptedLockScreenTest()
        : FreshDeviceRootTest("lock", {"--clock-start", "2026-03-01T09:30:00Z", "--passcode", "1234"})
    {
    }
};

TEST_F(ScriptedLockScreenTest, OnTheLockScreenATapCallsAtOnceAndOnlyTheRightPasscodeUnlocks)
{
    // The states to compare are answers 4 (after the tap), 7 (after the first unlock), 10 (after
    // Cancel) and 13 (after the right passcode).
    auto result = run("lock\npull\nmode Recents\ntap 0\nstate\ndismiss\n"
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

    // The count adds up over the run: 0 after the tap, 1 here, 2 after the second unlock.
    // Cancelling does not take a request back.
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

TEST_F(ScriptedLockScreenTest, TheDisplayTurnsAndARenamedContactRenamesTheOpenList)
{
    auto result = run("pull\nmode Recents\nstate\ndisplay off\ndisplay on\ndisplay dim\n"
                      "contact \"Anna Smith\" \"Anne Jones\"\nstate\ncontact Nobody Somebody\n");
    ASSERT_EQ(result.answers.size(), 9u);
    const auto& a = result.answers;
    auto before = listNames(a[2]);
    ASSERT_NE(std::find(before.begin(), before.end(), "Anna Smith"), before.end());
    EXPECT_EQ(a[3], Answer({{"ok", true}}));
    EXPECT_EQ(a[4], Answer({{"ok", true}}));
    EXPECT_TRUE(a[5].contains("error"));
    EXPECT_EQ(a[6], Answer({{"ok", true}}));
    // No dismiss or pull lies between the two states, so the new name can only come from a reload
    // of the list already on screen.
    auto after = listNames(a[7]);
    EXPECT_EQ(std::find(after.begin(), after.end(), "Anna Smith"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "Anne Jones"), after.end()) << "reloaded while open";
    EXPECT_TRUE(a[8].contains("error"));
}

} // namespace
