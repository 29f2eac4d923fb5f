/*
 * Drives the favourites row through scripts and reads its position, expanded person and opened
 * URLs from the state answers. Each test sends one script, so later commands depend on the finger,
 * row and lock state left by earlier ones. Answers are indexed by the command's place in the
 * script, counting from 0.
 */
#include <gtest/gtest.h>

#include "support/DeviceFolder.h"
#include "support/SimulatorRun.h"

// The real velmora-sim on the demo device, whose Phone app keeps five
// favourites: the row is pulled down above the list, a favourite is called,
// and on the lock screen a message waits for the passcode.

namespace {

using Answer = nlohmann::ordered_json;

class ScriptedFavoritesRowTest : public testing::Test {
protected:
    DeviceFolder root {{.create = false}};
    ScriptedSimulator simulator {
        root.path(), {"--clock-start", "2026-03-01T09:30:00Z", "--passcode", "1234"}};
};

TEST_F(ScriptedFavoritesRowTest, APullShowsTheRowAndAFavouriteIsCalledFromIt)
{
    // The finger stays down from the first drag until release, which is why state can catch the
    // row halfway.
    auto result
        = simulator.run("pull\nmode Recents\nstate\nperson 0\ndrag 80\nstate\ndrag 60\nrelease\nstate\n"
                        "person 1\nstate\nperson 1 call\nstate\nrelease\n");
    ASSERT_EQ(result.answers.size(), 14u);
    const auto& a = result.answers;
    const Answer& parked = a[2]["people"];
    EXPECT_EQ(parked["container"], true);
    EXPECT_EQ(parked["rowY"], -162);
    EXPECT_EQ(parked["tableY"], 0);
    EXPECT_EQ(parked["people"],
        Answer::array({"Anna Smith", "Ben Carter", "Clara Jones", "David Miller", "Emma Wilson"}));
    // The row is still parked at -162, above the list, so person 0 is refused.
    EXPECT_TRUE(a[3].contains("error")) << "nobody can be tapped out of sight";

    EXPECT_EQ(a[4]["offset"], -80);
    // The row follows the list's offset: -162 + 80 = -82.
    EXPECT_EQ(a[5]["people"]["rowY"], -82) << "on its way down with the finger";
    EXPECT_EQ(a[5]["people"]["dragging"], true);
    const Answer& shown = a[8]["people"];
    // After release the row rests at -20 and the list stays pushed down to 132 instead of
    // returning to 0.
    EXPECT_EQ(shown["rowY"], -20);
    EXPECT_EQ(shown["tableY"], 132);
    EXPECT_EQ(shown["dragging"], false);

    EXPECT_EQ(a[9]["expanded"], true);
    // The index of the tapped person, which becomes null again once the call parks the row.
    EXPECT_EQ(a[10]["people"]["expanded"], 1);
    EXPECT_EQ(a[11], Answer({{"ok", true}}));
    const Answer& called = a[12];
    EXPECT_EQ(called["opened"], Answer::array({"tel://(212)%20555-0147"}));
    EXPECT_EQ(called["people"]["rowY"], -162) << "parked again";
    EXPECT_EQ(called["people"]["tableY"], 0);
    EXPECT_TRUE(called["people"]["expanded"].is_null());
    // The finger had already lifted at the earlier release.
    EXPECT_TRUE(a[13].contains("error")) << "no finger is on the list";
}

TEST_F(ScriptedFavoritesRowTest, OnTheLockScreenAFavouritesMessageWaitsForThePasscode)
{
    auto result
        = simulator.run("lock\npull\nmode Recents\ndrag 150\nrelease\nperson 0 mail\nperson 2 message\n"
                        "state\npasscode 1234\nstate\n");
    ASSERT_EQ(result.answers.size(), 10u);
    const auto& a = result.answers;
    // An unknown action opens nothing and leaves the row usable for the next command.
    EXPECT_EQ(a[5]["error"],
        "person 0 has no action \"mail\": the actions are call, message, facetime, facetime-audio");
    // The command is answered ok although the message is only pending; it moves to opened after
    // the passcode, which must match the fixture's 1234.
    EXPECT_EQ(a[6], Answer({{"ok", true}}));
    const Answer& waiting = a[7];
    EXPECT_TRUE(waiting["opened"].empty());
    EXPECT_EQ(waiting["pending"], "sms:+1%20646-555-0133");
    EXPECT_EQ(waiting["unlockRequests"], 1);
    EXPECT_EQ(waiting["nc"]["shown"], false) << "the centre made way for the passcode";
    EXPECT_EQ(a[8]["unlocked"], true);
    EXPECT_EQ(a[9]["opened"], Answer::array({"sms:+1%20646-555-0133"}));
    EXPECT_TRUE(a[9]["pending"].is_null());
}

} // namespace
