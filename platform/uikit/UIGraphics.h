#pragma once

// Bitmap drawing contexts, kept on a stack per thread as the platform does:
// begin pushes a context, which becomes the current one; end pops it.

#include <runtime/RefPtr.h>

#include "CGContext.h"
#include "CGGeometry.h"

class UIImage;

// A scale of 0 means the main screen's. A size that is empty, not finite or
// too large pushes nothing.
void UIGraphicsBeginImageContextWithOptions(CGSize, bool opaque, CGFloat scale);
void UIGraphicsBeginImageContext(CGSize);
// For the stand-in's renderer: a context that draws into a bitmap its caller
// keeps (referenced while the context is open), at the scale.
void UIGraphicsBeginContextOnSurface(cairo_surface_t*, CGFloat scale);
// Null when no context is open.
CGContextRef UIGraphicsGetCurrentContext();
// A copy of what is drawn so far, at the context's scale; nil without a context.
RefPtr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();
