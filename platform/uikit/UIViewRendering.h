#pragma once

// Putting a view tree on a bitmap. The tree is laid out first (layoutSubviews
// wherever a layout is pending), then each visible view paints its background
// colour and is sent drawRect: with its bounds, in its own coordinates, before
// its subviews; hidden and fully transparent views are skipped with their
// subviews, and clipping views clip theirs. A DrawingRecording installed
// meanwhile receives every operation.

#include <runtime/RefPtr.h>

#include <string>

#include "CGContext.h"

class UIImage;
class UIView;

// Into the current context (the view's frame origin is ignored: the view is
// drawn at the context's origin). Nothing without a context.
void UIViewRenderInContext(UIView*, CGContextRef);
// A new image of the view's size at the scale (0: the main screen's); nil
// for an empty view.
RefPtr<UIImage> UIViewRenderImage(UIView*, CGFloat scale = 0);
// Into a bitmap the caller keeps from one picture to the next: an image
// surface of the view's size at the scale (0: the main screen's), cleared
// first. False, drawing nothing, for an empty view or a bitmap of another
// size or kind.
bool UIViewRenderIntoSurface(UIView*, cairo_surface_t*, CGFloat scale = 0);
// The image as a PNG file at a host path, written as every file is
// (foundation/SafeFileWrite.h: a FIFO or folder there is refused, a link
// replaced, an old file kept whole when the write fails); false, with the
// reason when asked, when it cannot be written.
bool UIViewWritePNG(UIView*, const std::string& path, CGFloat scale = 0, std::string* reason = nullptr);
