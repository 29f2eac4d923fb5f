/*
 * Draws a UIImage into a rectangle with Cairo and adds drawInRect: and drawAtPoint: to the class.
 * Both messages go through UIImageDrawInRect(), which does nothing without a current context and
 * otherwise passes its Cairo context on. The operation is recorded first, then painted.
 */
#include "UIImage+Drawing.h"

#include <runtime/ClassBuilder.h>

#include <cmath>

#include "DrawingRecording.h"
#include "UIGraphics.h"
#include "UIImage.h"

void UIImageDrawInRectWithCairo(const UIImage* image, cairo_t* cr, CGRect rect)
{
    if (!image || !cr)
        return;
    CGSize size = image->size();
    DrawingOperation operation;
    operation.kind = DrawingOperation::Kind::Image;
    operation.rect = rect;
    operation.image = const_cast<UIImage*>(image);
    operation.imageSize = size;
    // Recorded ahead of the checks below, so a draw that paints nothing still appears in the
    // recording.
    recordDrawingOperation(std::move(operation));
    // The negated comparison also rejects a NaN image size, and the sum catches a non-finite
    // rectangle. Negative widths and heights pass and mirror the image.
    if (!(size.width > 0) || !(size.height > 0) || !(rect.size.width != 0) || !(rect.size.height != 0)
        || !std::isfinite(rect.origin.x + rect.origin.y + rect.size.width + rect.size.height))
        return;
    cairo_save(cr);
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    // Maps bitmap pixels to the rectangle. An image 40 pixels wide at scale 2 is 20 points; in a
    // width of 30 the factor is 30 / 20 / 2 = 0.75, and 40 * 0.75 = 30.
    cairo_scale(
        cr, rect.size.width / size.width / image->scale(), rect.size.height / size.height / image->scale());
    // Set after the transform, since Cairo fixes a source to the user space in force at this call.
    cairo_set_source_surface(cr, image->CGImage()->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void UIImageDrawInRect(const UIImage* image, CGRect rect)
{
    if (CGContextRef context = UIGraphicsGetCurrentContext())
        UIImageDrawInRectWithCairo(image, context->cairo(), rect);
}

namespace {

void drawInRectMessage(UIImage* self, SEL, CGRect rect)
{
    UIImageDrawInRect(self, rect);
}

void drawAtPointMessage(UIImage* self, SEL, CGPoint point)
{
    CGSize size = self->size();
    UIImageDrawInRect(self, CGRectMake(point.x, point.y, size.width, size.height));
}

// The constant exists for its initialiser, which adds the methods during static initialisation.
[[maybe_unused]] const bool s_categoryAdded = rt::addCategory<UIImage>([](rt::ClassBuilder<UIImage>& b) {
    b.implementation<&drawInRectMessage>("drawInRect:");
    b.implementation<&drawAtPointMessage>("drawAtPoint:");
});

} // namespace
