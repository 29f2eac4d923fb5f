#include "FramePicture.h"

#include <png.h>

namespace sim::serve {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void noFlush(png_structp)
{
}

uint8_t unpremultiplied(uint32_t component, uint32_t alpha)
{
    return alpha ? uint8_t((component * 255 + alpha / 2) / alpha) : 0;
}

// One row of Cairo's native-endian 32-bit pixels as PNG's RGB or RGBA bytes.
void convertRow(const uint32_t* pixels, int width, bool alpha, uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        uint32_t pixel = pixels[x];
        uint32_t a = alpha ? pixel >> 24 : 255;
        uint32_t r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
        if (alpha && a != 255) {
            r = unpremultiplied(r, a);
            g = unpremultiplied(g, a);
            b = unpremultiplied(b, a);
        }
        *out++ = uint8_t(r);
        *out++ = uint8_t(g);
        *out++ = uint8_t(b);
        if (alpha)
            *out++ = uint8_t(a);
    }
}

} // namespace

std::vector<uint8_t> encodeFramePNG(cairo_surface_t* surface)
{
    std::vector<uint8_t> bytes;
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return bytes;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return bytes;
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0)
        return bytes;
    bool alpha = format == CAIRO_FORMAT_ARGB32;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return bytes;
    }
    std::vector<uint8_t> row(size_t(width) * (alpha ? 4 : 3));
    // libpng reports its errors by jumping here; nothing above owns memory
    // that the jump would leak but what the vectors and libpng itself free.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, appendBytes, noFlush);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
        alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
        PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        convertRow(
            reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride)), width, alpha, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

} // namespace sim::serve
