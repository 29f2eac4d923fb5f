/*
 * A Cairo image surface becomes PNG bytes in two steps: framePixels checks it and takes a
 * reference along with its geometry, and encodeFramePNG converts row after row into one reused
 * buffer, which libpng compresses into a growing vector. The alpha flag, set from the surface's
 * format, picks the row converter, the buffer's size and the PNG colour type, and these must
 * agree. Failures come back as empty results, not exceptions of libpng's.
 */
#include "FramePicture.h"

#include <cstring>
#include <png.h>

namespace sim::serve {
namespace {

// libpng delivers its output in pieces; the io pointer is the vector given to png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Passed in place of null, for which libpng would use its default flush and treat the io pointer
// as a FILE.
void noFlush(png_structp)
{
}

uint8_t unpremultiplied(uint32_t component, uint32_t alpha)
{
    // Half of alpha is added to round to the nearest: 64 at alpha 128 gives (16320 + 64) / 128 =
    // 128. Alpha 0 would divide by zero and yields 0. A component must not exceed its alpha, or
    // the result passes 255 and the cast wraps.
    return alpha ? uint8_t((component * 255 + alpha / 2) / alpha) : 0;
}

// One row of premultiplied pixels as PNG's RGBA bytes; most are opaque and
// need no division.
void unpremultiplyRow(const uint32_t* pixels, int width, uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        // Read as a whole word and shifted apart, so the channels come out right on either byte
        // order.
        uint32_t pixel = pixels[x];
        uint32_t a = pixel >> 24;
        uint32_t r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
        if (a != 255) {
            r = unpremultiplied(r, a);
            g = unpremultiplied(g, a);
            b = unpremultiplied(b, a);
        }
        *out++ = uint8_t(r);
        *out++ = uint8_t(g);
        *out++ = uint8_t(b);
        *out++ = uint8_t(a);
    }
}

// One row of opaque pixels (xRGB words) as PNG's RGB bytes. A loop of our own:
// libpng's filler and byte-order transforms take twice as long.
void opaqueRow(const uint32_t* pixels, int width, uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        uint32_t pixel = pixels[x];
        *out++ = uint8_t(pixel >> 16);
        *out++ = uint8_t(pixel >> 8);
        *out++ = uint8_t(pixel);
    }
}

} // namespace

FramePixels framePixels(cairo_surface_t* surface)
{
    FramePixels pixels;
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return pixels;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return pixels;
    // Drawing still pending must reach the memory before its pointer is taken.
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    if (!data || width <= 0 || height <= 0)
        return pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.stride = stride;
    pixels.alpha = format == CAIRO_FORMAT_ARGB32;
    // The data pointer is valid only as long as the surface, so each copy of FramePixels shares
    // this reference and the last one drops it.
    pixels.surface
        = std::shared_ptr<cairo_surface_t>(cairo_surface_reference(surface), cairo_surface_destroy);
    pixels.data = data;
    return pixels;
}

bool FramePixels::operator==(const FramePixels& other) const
{
    if (width != other.width || height != other.height || alpha != other.alpha)
        return false;
    if (!data || !other.data)
        return data == other.data;
    // Only the pixels are compared, row by row: bytes between the row's end and the stride are
    // padding, and equal pictures may have different strides.
    size_t rowBytes = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        if (std::memcmp(
                data + size_t(y) * size_t(stride), other.data + size_t(y) * size_t(other.stride), rowBytes))
            return false;
    }
    return true;
}

std::vector<uint8_t> encodeFramePNG(const FramePixels& pixels)
{
    std::vector<uint8_t> bytes;
    if (pixels.width <= 0 || pixels.height <= 0 || !pixels.data)
        return bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return bytes;
    }
    // Created before setjmp because libpng's jump runs no destructors; a vector made after it
    // could leak its memory.
    std::vector<uint8_t> row(size_t(pixels.width) * (pixels.alpha ? 4 : 3));
    // libpng reports its errors by jumping here; what was made before is
    // freed by the vectors' owners and by libpng itself.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, appendBytes, noFlush);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(pixels.width), png_uint_32(pixels.height), 8,
        pixels.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < pixels.height; ++y) {
        const auto* source
            = reinterpret_cast<const uint32_t*>(pixels.data + size_t(y) * size_t(pixels.stride));
        if (pixels.alpha)
            unpremultiplyRow(source, pixels.width, row.data());
        else
            opaqueRow(source, pixels.width, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

} // namespace sim::serve
