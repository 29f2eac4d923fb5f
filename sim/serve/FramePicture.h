#pragma once

// A frame's picture: the bitmap the drawing made, held by a reference of its
// own, so that another thread may compare and encode it while the main thread
// goes on (nobody draws into it again), and its PNG, encoded with libpng at
// zlib's fastest level and without row filters: a frame lives for a moment
// on the loopback, where bytes are cheap and every millisecond of encoding is
// a millisecond before the page shows it (Cairo's own writer compresses four
// times smaller, at four times the cost: bench-frame-encoding). Translucent pixels are unpremultiplied,
// as PNG wants them.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace sim::serve {

struct FramePixels {
    int width {0};
    int height {0};
    int stride {0};
    bool alpha {false}; // premultiplied ARGB32; else RGB24
    // Cairo's native-endian 32-bit pixels, row by row, in the surface held.
    std::shared_ptr<cairo_surface_t> surface;
    const uint8_t* data {nullptr};

    // The same size, kind and pixels.
    bool operator==(const FramePixels&) const;
};

// Nothing (no width) for what is not an image surface of those two formats;
// the surface is held, not copied.
FramePixels framePixels(cairo_surface_t*);
// Empty for pixels of no size.
std::vector<uint8_t> encodeFramePNG(const FramePixels&);

} // namespace sim::serve
