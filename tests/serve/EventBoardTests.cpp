/*
 * Plays the part of a page's event stream: values and log lines go into an EventBoard, and
 * waitForNews hands back what the given cursor has not yet seen. The cursor holds the reader's
 * position, so passing it again yields later changes, while a fresh one yields what the board
 * holds now. Waits of 0ms are plain polls. The 60s waits are there to be cut short by another
 * thread, or by the board being closed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "EventBoard.h"

namespace {

using namespace std::chrono_literals;
using sim::serve::EventBoard;

std::vector<std::string> names(const std::vector<EventBoard::Event>& events)
{
    std::vector<std::string> names;
    for (auto& event : events)
        names.push_back(event.name);
    return names;
}

TEST(EventBoardTest, AStreamGetsTheLatestOfEachChangedChannelOnce)
{
    EventBoard board;
    EventBoard::Cursor cursor;
    // Both frames arrive before the reader looks, so n=1 is overwritten and one "frame" event with
    // n=2 comes out.
    board.publish("frame", R"({"n":1})");
    board.publish("frame", R"({"n":2})");
    board.publish("state", "{}");
    auto news = board.waitForNews(cursor, 0ms);
    ASSERT_EQ(names(news), std::vector<std::string>({"frame", "state"}));
    EXPECT_EQ(news[0].data, R"({"n":2})") << "a slow page skips frames";
    EXPECT_TRUE(board.waitForNews(cursor, 0ms).empty());

    board.publish("state", "{}");
    EXPECT_TRUE(board.waitForNews(cursor, 0ms).empty()) << "the same value again tells nobody";
    EventBoard::Cursor late;
    EXPECT_EQ(names(board.waitForNews(late, 0ms)), std::vector<std::string>({"frame", "state"}))
        << "a page that comes later is told what is there";
}

TEST(EventBoardTest, TheLogComesAsTheLinesNotYetSentWithinTheKeptOnes)
{
    EventBoard board;
    EventBoard::Cursor cursor;
    board.appendLog({"one", "two"});
    auto news = board.waitForNews(cursor, 0ms);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].name, "log");
    EXPECT_EQ(news[0].data, R"(["one","two"])");

    std::vector<std::string> many;
    // The numbers run from 0 to keptLogLines + 9, ten more than the board keeps, so the oldest
    // drop out and the last one stays.
    for (size_t i = 0; i < EventBoard::keptLogLines + 10; ++i)
        many.push_back(std::to_string(i));
    board.appendLog(many);
    news = board.waitForNews(cursor, 0ms);
    auto lines = nlohmann::json::parse(news.at(0).data);
    EXPECT_EQ(lines.size(), EventBoard::keptLogLines);
    EXPECT_EQ(lines.back(), std::to_string(EventBoard::keptLogLines + 9));
}

TEST(EventBoardTest, AWaitingStreamWakesForNewsAndForTheEnd)
{
    EventBoard board;
    EventBoard::Cursor cursor;
    // The publish may land before or after the wait begins. Either order must deliver the frame,
    // so no sleep is needed.
    std::thread publisher([&] { board.publish("frame", "{}"); });
    EXPECT_EQ(names(board.waitForNews(cursor, 60s)), std::vector<std::string>({"frame"}));
    publisher.join();

    // This cursor has already taken the frame, so closing gives it nothing to report and the wait
    // ends empty.
    std::thread closer([&] { board.close(); });
    EXPECT_TRUE(board.waitForNews(cursor, 60s).empty());
    closer.join();
    EXPECT_TRUE(board.isClosed());
    board.publish("frame", "{\"n\":2}");
    EXPECT_TRUE(board.waitForNews(cursor, 60s).empty()) << "a closed board ends every wait at once";
}

TEST(EventBoardTest, KeepsThePicturesByName)
{
    EventBoard board;
    EXPECT_TRUE(board.image("screen").empty());
    board.keepImage("screen", {1, 2, 3});
    board.keepImage("screen", {4});
    EXPECT_EQ(board.image("screen"), std::vector<uint8_t>({4}));
}

} // namespace
