#pragma once

// Drawing into a bitmap, over Cairo. User space starts as UIKit's: origin at
// the top left, y growing downwards, one unit per point. As on the platform,
// CGContextDrawImage draws an image with its first row at the rectangle's
// largest y, so an image appears upright only once the caller has flipped
// the coordinate system. Every call does nothing for a null context.

#include <cairo.h>

#include "CGColor.h"
#include "CGGeometry.h"
#include "CGImage.h"

enum CGBlendMode : int {
    kCGBlendModeNormal = 0,
    kCGBlendModeMultiply = 1,
    kCGBlendModeColorBurn = 7,
    kCGBlendModeClear = 16,
    kCGBlendModeCopy = 17,
    kCGBlendModeSourceIn = 18,
};

class CGContext {
public:
    // Adopts the reference to the surface.
    CGContext(cairo_surface_t*, double scale);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    cairo_t* cairo() const { return m_cairo; }
    cairo_surface_t* surface() const { return m_surface; }
    double scale() const { return m_scale; }
    cairo_operator_t cairoOperator() const;

    CGBlendMode blendMode {kCGBlendModeNormal};
    CGColor fillColor {0, 0, 0, 1};

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cairo;
    double m_scale;
};

using CGContextRef = CGContext*;

void CGContextTranslateCTM(CGContextRef, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef, CGFloat sx, CGFloat sy);
void CGContextSetBlendMode(CGContextRef, CGBlendMode);
void CGContextSetFillColorWithColor(CGContextRef, CGColorRef);
void CGContextDrawImage(CGContextRef, CGRect, CGImageRef);
void CGContextAddRect(CGContextRef, CGRect);
// Fills and then empties the current path.
void CGContextFillPath(CGContextRef);
void CGContextFillRect(CGContextRef, CGRect);
