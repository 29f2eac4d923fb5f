#include <gtest/gtest.h>

#include <random>
#include <set>

#include "support/DeviceFolder.h"
#include "support/SimulatorRun.h"

// The real velmora-sim over a fresh demo device, driven by scripts through the
// Notification Center and the recent-calls list, with the state read back after
// every step.

namespace {

namespace fs = std::filesystem;
using Answer = nlohmann::ordered_json;

class ScriptedHomeScreenTest : public testing::Test {
protected:
    DeviceFolder root {{.create = false}};
    ScriptedSimulator simulator {root.path(), {"--clock-start", "2026-03-01T09:30:00Z"}};

    static std::set<std::string> idsOf(const Answer& list)
    {
        std::set<std::string> ids;
        for (const auto& row : list)
            for (const auto& id : row["ids"])
                ids.insert(id.get<std::string>());
        return ids;
    }
};

TEST_F(ScriptedHomeScreenTest, PullSelectMissedDeleteAndClearAll)
{
    auto result = simulator.run("state\n"
                                "pull\nstate\n"
                                "mode Recents\nstate\n"
                                "filter missed\nstate\n"
                                "delete 0\nstate\n"
                                "clear\nstate\n"
                                "clear\nsheet clear\nstate\n"
                                "dismiss\npull\nstate\n");
    ASSERT_EQ(result.answers.size(), 17u);
    EXPECT_EQ(result.status, 0) << result.errors;
    const auto& a = result.answers;

    // Booted: the centre is up, nothing loaded yet.
    EXPECT_EQ(a[0]["nc"]["shown"], false);
    EXPECT_TRUE(a[0]["list"]["all"].is_null());

    // Pulled down: the platform's modes and the plug-in's, the first selected, the lists loaded.
    const Answer& pulled = a[2];
    EXPECT_EQ(pulled["nc"]["shown"], true);
    EXPECT_EQ(pulled["nc"]["modes"], Answer({"Today", "Notifications", "Recents"}));
    EXPECT_EQ(pulled["nc"]["selected"], "Today");
    ASSERT_TRUE(pulled["list"]["all"].is_array());
    EXPECT_GT(pulled["list"]["all"].size(), pulled["list"]["missed"].size());
    EXPECT_EQ(pulled["list"]["displayed"], pulled["list"]["all"].size());

    // The recent-calls segment tapped.
    EXPECT_EQ(a[4]["nc"]["selected"], "Recents");
    EXPECT_EQ(a[4]["list"]["filter"], 0);

    // Missed: the list shows the missed rows, each a missed call.
    const Answer& missed = a[6]["list"];
    EXPECT_EQ(missed["filter"], 1);
    ASSERT_GE(missed["missed"].size(), 2u);
    EXPECT_EQ(missed["displayed"], missed["missed"].size());
    for (const auto& row : missed["missed"])
        EXPECT_TRUE(row["status"] == 1 || row["status"] == 8) << row.dump();

    // The top missed row deleted: gone from both lists, its calls with it.
    const Answer& deletedRow = missed["missed"][0];
    const Answer& afterDelete = a[8]["list"];
    EXPECT_EQ(afterDelete["missed"].size(), missed["missed"].size() - 1);
    EXPECT_EQ(afterDelete["displayed"], afterDelete["missed"].size());
    EXPECT_EQ(afterDelete["missed"][0], missed["missed"][1]);
    for (const auto& id : deletedRow["ids"]) {
        EXPECT_FALSE(idsOf(afterDelete["all"]).count(id.get<std::string>()));
        EXPECT_FALSE(idsOf(afterDelete["missed"]).count(id.get<std::string>()));
    }
    EXPECT_EQ(afterDelete["all"].size(), a[6]["list"]["all"].size() - 1);

    // The clear button's first press starts editing; the second asks; the sheet clears all.
    EXPECT_EQ(a[10]["list"]["editing"], true);
    EXPECT_EQ(a[10]["list"]["missed"], afterDelete["missed"]) << "editing deletes nothing by itself";
    EXPECT_EQ(a[13]["list"]["all"], Answer::array());
    EXPECT_EQ(a[13]["list"]["missed"], Answer::array());
    EXPECT_EQ(a[13]["list"]["displayed"], 0);
    EXPECT_EQ(a[13]["list"]["editing"], false);

    // Pulled down again, the lists are read afresh from the history: it is empty.
    EXPECT_EQ(a[16]["nc"]["shown"], true);
    EXPECT_EQ(a[16]["list"]["all"], Answer::array());
    EXPECT_TRUE(a[16]["opened"].empty());
}

TEST_F(ScriptedHomeScreenTest, ADeletionReachesTheHistoryAndTheNextAppearanceReadsIt)
{
    auto result
        = simulator.run("pull\nmode Recents\nfilter missed\nstate\ndelete 0\ndismiss\nstate\npull\nstate\n");
    ASSERT_EQ(result.answers.size(), 9u);
    const Answer& before = result.answers[3]["list"]["missed"][0];
    // The demo device's top missed row is Anna Smith's three calls.
    ASSERT_EQ(before["count"], 3) << before.dump();
    ASSERT_EQ(before["ids"].size(), 3u);
    EXPECT_TRUE(result.answers[6]["list"]["all"].is_null()) << "the lists are freed after the dismissal";
    auto reloaded = idsOf(result.answers[8]["list"]["all"]);
    for (const auto& id : before["ids"])
        EXPECT_FALSE(reloaded.count(id.get<std::string>())) << "every call of the row goes";
    EXPECT_NE(listNames(result.answers[8]).front(), before["name"]) << "the row does not come back";
}

TEST_F(ScriptedHomeScreenTest, ATapCallsBackThroughSpringBoardAndANewCallShowsAtTheNextAppearance)
{
    auto result
        = simulator.run("pull\nmode Recents\ntap 0\nstate\ncall 5550100 --missed\ndismiss\npull\nstate\n");
    ASSERT_EQ(result.answers.size(), 8u);
    const Answer& tapped = result.answers[3];
    ASSERT_EQ(tapped["opened"].size(), 1u);
    EXPECT_TRUE(tapped["opened"][0].get<std::string>().starts_with("tel://"));
    std::string id = result.answers[4]["id"];
    ASSERT_FALSE(id.empty());
    const Answer& top = result.answers[7]["list"]["all"][0];
    EXPECT_EQ(top["ids"], Answer({id}));
    EXPECT_EQ(top["status"], result.answers[7]["list"]["missed"][0]["status"]);
}

// The phone places the call a tap opens; when it ends, a few seconds of the
// clock later, it is recorded and the list shows it on top as outgoing.
TEST_F(ScriptedHomeScreenTest, ATappedRowsCallIsPlacedAndShowsOnTopOnceItEnds)
{
    auto result = simulator.run("pull\nmode Recents\nstate\ntap 0\nstate\nadvance 10\nstate\n");
    ASSERT_EQ(result.answers.size(), 7u);
    EXPECT_EQ(result.status, 0) << result.errors;
    const Answer& before = result.answers[2]["list"]["all"];
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(result.answers[4]["list"]["all"], before) << "the call has not ended yet";
    const Answer& top = result.answers[6]["list"]["all"][0];
    EXPECT_EQ(top["name"], before[0]["name"]);
    EXPECT_TRUE(top["status"] == 2 || top["status"] == 16) << "outgoing: " << top["status"];
    EXPECT_FALSE(idsOf(before).count(top["ids"][0].get<std::string>())) << "a call of its own";
}

// What cannot be done answers why, and the run goes on.
TEST_F(ScriptedHomeScreenTest, CommandsThatCannotBeDoneSayWhy)
{
    struct Step {
        const char* line;
        const char* error; // the start of the error; nullptr: done
    } steps[] {
        {"tap 0", "the Notification Center is not pulled down"},
        {"dismiss", "the Notification Center is not pulled down"},
        {"pull", nullptr},
        {"pull", "the Notification Center is already pulled down"},
        {"tap 0", "the recent-calls mode is not selected"},
        {"mode Calls",
            "no mode \"Calls\": the modes are \"Today\", \"Notifications\", \"Recents\" (or 0 to 2)"},
        {"mode 2", nullptr},
        {"tap 999", "no row \"999\": the list has "},
        {"tap 25", "row 25 is not on screen (rows 0 to 9 are)"},
        {"touch 187 900", "(187, 900) is off the screen, which is 375 by 667 points"},
        {"swipe 10 10 20 20 0", "a swipe takes more than 0 and at most 10 seconds"},
        {"delete -1", "no row \"-1\": the list has "},
        {"cancel", "the Cancel button is not shown"},
        {"sheet clear", "no action sheet is shown"},
        {"filter some", "usage: filter all|missed"},
        {"bulletin \"\"", "a bulletin needs some text"},
        {"advance soon", "advance takes a number of seconds from 0 to 31622400"},
        {"call",
            "usage: call NUMBER [--incoming|--outgoing|--missed] [--facetime-video|--facetime-audio] "
            "[--duration S]"},
        {"call 555 --loud", "unknown call option \"--loud\""},
        {"screenshot \"\"", "no file at \"\""},
        {"state", nullptr},
    };
    std::string script;
    for (const Step& step : steps)
        script += std::string(step.line) + "\n";
    auto result = simulator.run(script);
    ASSERT_EQ(result.answers.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (steps[i].error)
            EXPECT_TRUE(result.answers[i].value("error", "").starts_with(steps[i].error))
                << steps[i].line << ": " << result.answers[i].dump();
        else
            EXPECT_FALSE(result.answers[i].contains("error"))
                << steps[i].line << ": " << result.answers[i].dump();
    }
    std::string rows = std::to_string(result.answers.back()["list"]["displayed"].get<int>());
    EXPECT_EQ(result.answers[7]["error"], "no row \"999\": the list has " + rows + " rows (from 0)");
    EXPECT_EQ(result.status, 1);
}

TEST_F(ScriptedHomeScreenTest, ABulletinReachesTheNotificationsModeAndTheScreenIsDumpedAndDrawn)
{
    fs::path png = root.path().string() + ".png";
    auto result = simulator.run("bulletin \"Pick up milk\"\npull\nmode Notifications\ndump\nscreenshot "
        + png.string() + "\nmode Recents\ndump\n");
    ASSERT_EQ(result.answers.size(), 7u);
    EXPECT_FALSE(result.answers[0]["id"].get<std::string>().empty());
    auto has = [](const Answer& dump, const std::string& text) {
        for (const auto& line : dump["views"])
            if (line.get<std::string>().find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has(result.answers[3], "Pick up milk"));
    EXPECT_EQ(result.answers[4]["path"], png.string());
    std::string bytes = readWholeFile(png);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_TRUE(has(result.answers[3],
        "<UISegmentedControl; frame = (8 8; 359 28); autoresize = 2; selectedSegmentIndex = 1>"));
    EXPECT_TRUE(has(result.answers[6],
        "<UISegmentedControl; frame = (8 8; 359 28); autoresize = 2; selectedSegmentIndex = 2>"));
    EXPECT_TRUE(has(result.answers[6], "<TLVelmoraTableViewCell;"));
    fs::remove(png);
}

// Every command of the table with arguments of every kind, in a random order,
// through the real binary: each line gets its one answer and the run ends on
// its own. (screenshot is left out: it would write files where the words say.)
TEST_F(ScriptedHomeScreenTest, AnyCommandWithAnyArgumentsIsAnsweredAndTheRunEnds)
{
    const std::vector<std::string> names {"pull", "dismiss", "mode", "filter", "tap", "detail", "delete",
        "clear", "cancel", "sheet clear", "sheet cancel", "sheet", "call", "bulletin", "advance", "state",
        "device", "dump", "help", "nonsense"};
    const std::vector<std::string> words {"0", "1", "2", "-1", "999999999999999999999", "1e308", "nan", "all",
        "missed", "Recents", "\"\"", "\"two words\"", "--missed", "--duration", "--facetime-video", "☎",
        "\"\\\"\"", "0.5", "--duration -3"};
    std::mt19937 random(1216);
    std::string script = "pull\nmode Recents\n";
    for (int line = 0; line < 150; ++line) {
        script += names[random() % names.size()];
        for (size_t n = random() % 4; n > 0; --n)
            script += " " + words[random() % words.size()];
        script += "\n";
    }
    script += "state\n";
    auto result = simulator.run(script);
    EXPECT_TRUE(result.status == 0 || result.status == 1) << result.errors;
    ASSERT_FALSE(result.answers.empty());
    EXPECT_TRUE(result.answers.back().contains("list")) << "the last line, state, was reached";
}

} // namespace
