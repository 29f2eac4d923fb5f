#pragma once

// A frame's picture as PNG, encoded with libpng at zlib's fastest level and
// without row filters: a frame lives for a moment on the loopback, where
// bytes are cheap and every millisecond of encoding is a millisecond before
// the page shows it (Cairo's own writer compresses four times smaller, at four
// times the cost: bench-frame-encoding).
// Takes Cairo's image surfaces (RGB24, and premultiplied ARGB32, which is
// written unpremultiplied as PNG wants it).

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace sim::serve {

// Empty for a surface that is not an image surface of those formats.
std::vector<uint8_t> encodeFramePNG(cairo_surface_t*);

} // namespace sim::serve
