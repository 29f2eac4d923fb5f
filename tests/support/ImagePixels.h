#pragma once

// Reading an image's pixels back, for tests that check what was drawn.

#include <uikit/UIImage.h>

#include <cairo.h>
#include <cstdint>
#include <cstring>

// The pixel at (x, y), in pixels, as premultiplied ARGB.
inline uint32_t pixel(const UIImage& image, int x, int y)
{
    cairo_surface_t* surface = image.CGImage()->surface();
    cairo_surface_flush(surface);
    uint32_t value;
    std::memcpy(&value,
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + 4 * x, 4);
    return value;
}
