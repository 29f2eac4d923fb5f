/*
 * Keeps a stack of bitmap contexts for each thread and copies the current one into an image. The
 * two image-context functions create a new bitmap, while UIGraphicsBeginContextOnSurface draws
 * into the caller's; the top of the stack is the current context until UIGraphicsEndImageContext
 * pops it. A begin that is refused leaves the previous context current.
 */
#include "UIGraphics.h"

#include <cmath>
#include <memory>
#include <vector>

#include "UIImage.h"
#include "UIScreen.h"

namespace {

// Each thread draws into its own contexts.
std::vector<std::unique_ptr<CGContext>>& contextStack()
{
    thread_local std::vector<std::unique_ptr<CGContext>> stack;
    return stack;
}

} // namespace

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale)
{
    if (scale == 0)
        scale = UIScreen::mainScreen()->scale();
    constexpr double largestSide = 16384;
    // The limit is in pixels: a side of 8192 points at scale 2 just fits, 8193 does not.
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || !std::isfinite(scale) || size.width <= 0
        || size.height <= 0 || scale <= 0 || size.width * scale > largestSide
        || size.height * scale > largestSide)
        return;
    // Rounded up so that a partly covered last pixel is kept: 10.3 points at scale 2 is 20.6,
    // giving 21 pixels.
    int width = int(std::ceil(size.width * scale));
    int height = int(std::ceil(size.height * scale));
    cairo_surface_t* surface
        = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    contextStack().push_back(std::make_unique<CGContext>(surface, scale));
}

void UIGraphicsBeginImageContext(CGSize size)
{
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
}

void UIGraphicsBeginContextOnSurface(cairo_surface_t* surface, CGFloat scale)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return;
    // The extra reference belongs to the context, so the caller's own stays valid after the pop.
    contextStack().push_back(std::make_unique<CGContext>(cairo_surface_reference(surface), scale));
}

CGContextRef UIGraphicsGetCurrentContext()
{
    auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back().get();
}

RefPtr<UIImage> UIGraphicsGetImageFromCurrentImageContext()
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return nullptr;
    cairo_surface_t* source = context->surface();
    // Finishes pending drawing before the pixels are read.
    cairo_surface_flush(source);
    cairo_surface_t* copy = cairo_image_surface_create(cairo_image_surface_get_format(source),
        cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, source, 0, 0);
    // Replaces the copy's pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return UIImage::create(copy, context->scale());
}

void UIGraphicsEndImageContext()
{
    auto& stack = contextStack();
    if (!stack.empty())
        stack.pop_back();
}
