/*
 * Submits tiny Cairo frames to a FrameEncoder and reads the outcome from the EventBoard it was
 * built on. The picture ends up as the board's "screen" image, and the frame's JSON fields go out
 * as an event with a running number n added. Each check calls waitUntilIdle between submitting and
 * reading, so that it sees the finished result.
 */
#include <gtest/gtest.h>

#include "FrameEncoder.h"

namespace {

using namespace std::chrono_literals;
using sim::serve::EventBoard;
using sim::serve::FrameEncoder;

// A frame of two pixels of the shade of grey.
FrameEncoder::Frame frameOf(double shade, const char* orientation = "portrait")
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2, 1);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, shade, shade, shade);
    cairo_paint(context);
    cairo_destroy(context);
    // The pixels are taken while the surface still exists, since it is released before the frame
    // is returned.
    FrameEncoder::Frame frame {
        sim::serve::framePixels(surface), {{"width", 2}, {"orientation", orientation}}};
    cairo_surface_destroy(surface);
    return frame;
}

TEST(FrameEncoderTest, PublishesAFrameOnlyWhenWhatItShowsChanged)
{
    EventBoard board;
    EventBoard::Cursor cursor;
    FrameEncoder encoder(board);
    // Gives null when nothing new was published. The cursor is shared between calls, so each call
    // reports what came after the previous one.
    auto published = [&] {
        encoder.waitUntilIdle();
        auto news = board.waitForNews(cursor, 0ms);
        return news.empty() ? nlohmann::json() : nlohmann::json::parse(news.at(0).data);
    };

    encoder.submit(frameOf(0.25));
    EXPECT_EQ(published(), nlohmann::json({{"width", 2}, {"orientation", "portrait"}, {"n", 1}}));
    // The PNG signature is eight bytes with 'P' as its second; the size is tested first so that
    // index 1 exists.
    EXPECT_EQ(board.image("screen").size() > 8 && board.image("screen")[1] == 'P', true) << "a PNG";
    encoder.submit(frameOf(0.25));
    EXPECT_TRUE(published().is_null()) << "the same picture again tells nobody";
    // The repeated frame used up no number, so n goes from 1 straight to 2.
    encoder.submit(frameOf(0.5));
    EXPECT_EQ(published()["n"], 2);
    encoder.submit(frameOf(0.5, "landscapeRight"));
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
