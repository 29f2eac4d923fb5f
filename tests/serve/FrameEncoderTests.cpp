#include <gtest/gtest.h>

#include "FrameEncoder.h"

namespace {

using namespace std::chrono_literals;
using sim::serve::EventBoard;
using sim::serve::FrameEncoder;

FrameEncoder::Frame frameOf(uint8_t shade, const char* orientation = "portrait")
{
    return {{2, 1, 8, false, std::vector<uint8_t>(8, shade)}, {{"width", 2}, {"orientation", orientation}}};
}

TEST(FrameEncoderTest, PublishesAFrameOnlyWhenWhatItShowsChanged)
{
    EventBoard board;
    EventBoard::Cursor cursor;
    FrameEncoder encoder(board);
    auto published = [&] {
        encoder.waitUntilIdle();
        auto news = board.waitForNews(cursor, 0ms);
        return news.empty() ? nlohmann::json() : nlohmann::json::parse(news.at(0).data);
    };

    encoder.submit(frameOf(1));
    EXPECT_EQ(published(), nlohmann::json({{"width", 2}, {"orientation", "portrait"}, {"n", 1}}));
    EXPECT_EQ(board.image("screen").size() > 8 && board.image("screen")[1] == 'P', true) << "a PNG";
    encoder.submit(frameOf(1));
    EXPECT_TRUE(published().is_null()) << "the same picture again tells nobody";
    encoder.submit(frameOf(2));
    EXPECT_EQ(published()["n"], 2);
    encoder.submit(frameOf(2, "landscapeRight"));
    EXPECT_EQ(published()["n"], 3) << "held otherwise is another frame";
}

TEST(FrameEncoderTest, AFrameWithoutAPictureIsDropped)
{
    EventBoard board;
    EventBoard::Cursor cursor;
    FrameEncoder encoder(board);
    encoder.submit({});
    encoder.waitUntilIdle();
    EXPECT_TRUE(board.waitForNews(cursor, 0ms).empty());
}

} // namespace
