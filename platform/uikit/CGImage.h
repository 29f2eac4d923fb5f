#pragma once

// A bitmap: a Cairo image surface (premultiplied ARGB32, or RGB24 when
// opaque). An image owns one reference to its surface.

#include <cairo.h>

#include <cstddef>

class CGImage {
public:
    // Adopts the reference.
    explicit CGImage(cairo_surface_t* surface)
        : m_surface(surface)
    {
    }
    ~CGImage() { cairo_surface_destroy(m_surface); }
    CGImage(const CGImage&) = delete;
    CGImage& operator=(const CGImage&) = delete;

    cairo_surface_t* surface() const { return m_surface; }

private:
    cairo_surface_t* m_surface;
};

using CGImageRef = CGImage*;

size_t CGImageGetWidth(CGImageRef);
size_t CGImageGetHeight(CGImageRef);
