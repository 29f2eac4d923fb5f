#include "SimulatorProcess.h"

namespace {

class ScriptedFingerTest : public FreshDeviceRootTest {
protected:
    ScriptedFingerTest()
        : FreshDeviceRootTest("velmora-finger")
    {
    }
};

TEST_F(ScriptedFingerTest, AFingerComesDownMovesAndLiftsAtPointsOfTheScreen)
{
    auto result = run("pull\nhere 100 300\nfinger down 100 300\nfinger down 100 300\nfinger move 100 200\n"
                      "finger up\nfinger up\nfinger down 375 10\nhere -1 0\n");
    auto& answers = result.answers;
    ASSERT_EQ(answers.size(), 9u) << result.errors;
    auto views = answers[1]["views"];
    ASSERT_FALSE(views.empty());
    EXPECT_EQ(views.back()["class"], "UIWindow") << "the view there, then its superviews to its window";
    EXPECT_EQ(answers[2], nlohmann::ordered_json({{"ok", true}}));
    EXPECT_EQ(answers[3]["error"], "a finger is already on the screen");
    EXPECT_EQ(answers[4], nlohmann::ordered_json({{"ok", true}}));
    EXPECT_EQ(answers[5], nlohmann::ordered_json({{"ok", true}}));
    EXPECT_EQ(answers[6]["error"], "no finger is on the screen");
    EXPECT_EQ(answers[7]["error"], "a point of the screen, which is 375 by 667 points as held");
    EXPECT_EQ(answers[8]["error"], "a point of the screen, which is 375 by 667 points as held");
}

TEST_F(ScriptedFingerTest, TheTreeGivesEachViewItsPlaceOnTheScreen)
{
    auto result = run("pull\ntree\n");
    auto& views = result.answers.at(1)["views"];
    ASSERT_GT(views.size(), 2u) << result.errors;
    EXPECT_EQ(views[0]["depth"], 0);
    EXPECT_EQ(views[0]["screen"], nlohmann::ordered_json({0, 0, 375, 667}));
    EXPECT_EQ(views[1]["class"], "UIWindow") << "the centre's window, over the wallpaper";
}

} // namespace
