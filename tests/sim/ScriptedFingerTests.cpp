#include <gtest/gtest.h>

#include "support/DeviceFolder.h"
#include "support/SimulatorRun.h"

// The real velmora-sim's finger commands: what a finger at a point would
// touch, a tap, a swipe and a press at points of the screen as held, on the
// demo device.

namespace {

using Answer = nlohmann::ordered_json;

std::vector<std::string> classesOf(const Answer& views)
{
    std::vector<std::string> classes;
    for (const auto& view : views)
        classes.push_back(view["class"].get<std::string>());
    return classes;
}

class ScriptedFingerTest : public testing::Test {
protected:
    DeviceFolder root {{.create = false}};
    ScriptedSimulator simulator {root.path(), {"--clock-start", "2026-03-01T09:30:00Z"}};
};

TEST_F(ScriptedFingerTest, HitTellsTheViewsFromTheTouchedOneToItsWindowAndATouchTapsThere)
{
    auto result = simulator.run("hit 187 300\npull\nmode Recents\nhit 187 200\ntouch 187 200\nstate\n"
                                "swipe 187 500 187 300 0.5\nstate\npress 187 200 1\n");
    ASSERT_EQ(result.answers.size(), 9u);
    EXPECT_EQ(result.status, 0) << result.errors;
    const auto& a = result.answers;
    EXPECT_EQ(a[0]["views"], Answer::array()) << "the home screen shows no window";

    auto chain = classesOf(a[3]["views"]);
    ASSERT_GE(chain.size(), 4u);
    EXPECT_EQ(chain.front(), "TLVelmoraTableViewCellContentView") << "a row's content, which takes the touch";
    EXPECT_EQ(chain[2], "TLVelmoraTableViewCell");
    EXPECT_EQ(chain[3], "UITableView");
    EXPECT_EQ(chain.back(), "UIWindow");
    EXPECT_EQ(a[3]["views"][2]["frame"], Answer::array({0, 100, 375, 56})) << "the second row, in the list";
    EXPECT_EQ(a[3]["views"][3]["tag"], 9814);

    EXPECT_EQ(a[4]["touched"], a[3]["views"]) << "the touch met what hit told";
    ASSERT_EQ(a[5]["opened"].size(), 1u) << "the row's tap called back";
    EXPECT_TRUE(a[5]["opened"][0].get<std::string>().starts_with("tel://"));

    EXPECT_GT(a[7]["people"]["offset"].get<double>(), 150) << "a quick swipe up scrolled the list on";
    EXPECT_EQ(a[7]["opened"].size(), 1u) << "a swipe taps nothing";
    EXPECT_EQ(a[8]["ok"], true);
}

// A command that taps needs a free finger: while one is held on the list,
// each says so and touches nothing, and once it lifts they tap again.
TEST_F(ScriptedFingerTest, WhileAFingerIsHeldACommandThatTapsSaysSo)
{
    auto result = simulator.run("pull\nmode Recents\ndrag 30\nmode 0\nfilter missed\ndelete 0\ntap "
                                "0\nstate\nrelease\nfilter missed\n");
    ASSERT_EQ(result.answers.size(), 10u) << result.errors;
    const auto& a = result.answers;
    for (size_t held = 3; held <= 6; ++held)
        EXPECT_EQ(a[held], Answer({{"error", "a finger is already on the screen"}, {"line", held + 1}}));
    EXPECT_EQ(a[7]["nc"]["selected"], "Recents");
    EXPECT_EQ(a[7]["list"]["filter"], 0) << "still all calls";
    EXPECT_EQ(a[7]["list"]["displayed"], a[7]["list"]["all"].size()) << "nothing deleted";
    EXPECT_EQ(a[7]["opened"].size(), 0u);
    EXPECT_EQ(a[9], Answer({{"ok", true}}));
}

// Held sideways, the screen's points run across its long side, as the
// screenshot shows it.
TEST_F(ScriptedFingerTest, HeldSidewaysThePointsAreThoseOfTheTurnedScreen)
{
    auto result = runSimulator(root.path(), "pull\nmode Recents\nhit 600 20\nhit 600 380\n",
        {"--clock-start", "2026-03-01T09:30:00Z", "--orientation", "landscape"});
    ASSERT_EQ(result.answers.size(), 4u) << result.errors;
    const auto& a = result.answers;
    auto chain = classesOf(a[2]["views"]);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.back(), "UIWindow");
    EXPECT_EQ(a[2]["views"].back()["frame"], Answer::array({0, 0, 667, 375}));
    EXPECT_EQ(a[3]["error"], "(600, 380) is off the screen, which is 667 by 375 points");
}

} // namespace
