/*
 * Sends a finger down, move and up as separate commands, checking which orders and points are
 * refused, and reads the view tree with its screen frames. The finger stays on the screen between
 * commands, so each answer depends on those before it.
 */
#include "support/DeviceFolder.h"
#include "support/SimulatorRun.h"

namespace {

class ScriptedFingerStepTest : public testing::Test {
protected:
    DeviceFolder root {{.create = false}};
    ScriptedSimulator simulator {root.path()};
};

TEST_F(ScriptedFingerStepTest, AFingerComesDownMovesAndLiftsAtPointsOfTheScreen)
{
    auto result = simulator.run("pull\nfinger down 100 300\nfinger down 100 300\nfinger move 100 200\n"
                                "finger up\nfinger up\nfinger down 375 10\nfinger move -1 0\n");
    auto& answers = result.answers;
    ASSERT_EQ(answers.size(), 8u) << result.errors;
    EXPECT_EQ(answers[1], nlohmann::ordered_json({{"ok", true}}));
    EXPECT_EQ(answers[2]["error"], "a finger is already on the screen");
    EXPECT_EQ(answers[3], nlohmann::ordered_json({{"ok", true}}));
    EXPECT_EQ(answers[4], nlohmann::ordered_json({{"ok", true}}));
    EXPECT_EQ(answers[5]["error"], "no finger is on the screen");
    // On a screen 375 points wide, x = 375 is already outside, so the last column starts at 374.
    EXPECT_EQ(answers[6]["error"], "a point of the screen, which is 375 by 667 points as held");
    // No finger is down here, yet the answer is about the point: the range is checked before the
    // finger.
    EXPECT_EQ(answers[7]["error"], "a point of the screen, which is 375 by 667 points as held");
}

TEST_F(ScriptedFingerStepTest, TheTreeGivesEachViewItsPlaceOnTheScreen)
{
    auto result = simulator.run("pull\ntree\n");
    // Index 1 is the tree's answer, after pull's.
    auto& views = result.answers.at(1)["views"];
    ASSERT_GT(views.size(), 2u) << result.errors;
    EXPECT_EQ(views[0]["depth"], 0);
    EXPECT_EQ(views[0]["screen"], nlohmann::ordered_json({0, 0, 375, 667}));
    EXPECT_EQ(views[1]["class"], "UIWindow") << "the centre's window, over the wallpaper";
}

} // namespace
