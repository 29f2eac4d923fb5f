/*
 * Draws small Cairo surfaces, runs them through framePixels and encodeFramePNG, and lets Cairo
 * decode the PNG again so that single pixels can be compared. Surfaces with and without alpha are
 * covered, because PNG stores straight colour while Cairo keeps colour multiplied by alpha. Input
 * that cannot be used has to come out as an empty PNG.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "FramePicture.h"

namespace {

using sim::serve::encodeFramePNG;
using sim::serve::framePixels;

// Refers to the PNG bytes without copying them, so the vector must outlive the reading. The offset
// carries the position from one callback to the next.
struct ReadBack {
    const std::vector<uint8_t>& bytes;
    size_t offset {0};
};

// Cairo expects exactly the requested length, so a request that runs past the end is an error and
// not a shorter copy.
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* source = static_cast<ReadBack*>(closure);
    if (source->offset + length > source->bytes.size())
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->bytes.data() + source->offset, length);
    source->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// The pixel at (x, y) of a PNG as Cairo reads it back: premultiplied ARGB.
uint32_t pixelOf(const std::vector<uint8_t>& png, int x, int y, int* width = nullptr)
{
    ReadBack source {png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &source);
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    if (width)
        *width = cairo_image_surface_get_width(surface);
    // The stride is in bytes and may exceed the width times four, so the row is found by bytes
    // before x indexes 32-bit pixels.
    auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t pixel = reinterpret_cast<uint32_t*>(row)[x];
    cairo_surface_destroy(surface);
    return pixel;
}

cairo_surface_t* filled(cairo_format_t format, double r, double g, double b, double a)
{
    cairo_surface_t* surface = cairo_image_surface_create(format, 7, 3);
    cairo_t* context = cairo_create(surface);
    // SOURCE replaces what is there, alpha included, where the default operator would blend.
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(context, r, g, b, a);
    cairo_paint(context);
    // Marks (6, 2), the far corner of the 7 by 3 surface, in blue, so a wrong width, stride or row
    // count shows up there.
    cairo_set_source_rgba(context, 0, 0, 1, 1);
    cairo_rectangle(context, 6, 2, 1, 1);
    cairo_fill(context);
    cairo_destroy(context);
    return surface;
}

TEST(FramePictureTest, AnOpaqueFrameReadsBackPixelForPixel)
{
    cairo_surface_t* surface = filled(CAIRO_FORMAT_RGB24, 1, 0.5, 0, 1);
    auto png = encodeFramePNG(framePixels(surface));
    cairo_surface_destroy(surface);
    int width = 0;
    // Red 1 gives ff, green 0.5 gives 80 and blue 0 gives 00; the leading ff is the full alpha of
    // an opaque picture.
    EXPECT_EQ(pixelOf(png, 0, 0, &width), 0xffff8000u);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(pixelOf(png, 6, 2), 0xff0000ffu) << "the last pixel of the last row";
}

TEST(FramePictureTest, ATranslucentFrameIsWrittenUnpremultiplied)
{
    cairo_surface_t* surface = filled(CAIRO_FORMAT_ARGB32, 1, 0, 0, 0.5);
    auto png = encodeFramePNG(framePixels(surface));
    cairo_surface_destroy(surface);
    // Alpha 0.5 is 80. The file holds red as ff beside it, and reading multiplies that back to 80;
    // red written still premultiplied would read back as about 40.
    EXPECT_EQ(pixelOf(png, 0, 0), 0x80800000u) << "half-transparent red, premultiplied again when read";
}

TEST(FramePictureTest, WhatIsNoImageOfTheseFormatsGivesNothing)
{
    EXPECT_TRUE(encodeFramePNG(framePixels(nullptr)).empty());
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
    EXPECT_EQ(framePixels(mask).width, 0);
    EXPECT_TRUE(encodeFramePNG(framePixels(mask)).empty());
    cairo_surface_destroy(mask);
}

} // namespace
