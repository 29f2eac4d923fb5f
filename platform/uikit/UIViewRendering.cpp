/*
 * Paints a view tree with cairo, parent before children, by recursion in renderView. The entry
 * points differ in where their context comes from: the caller's own, a new image context, or one
 * begun on the caller's surface. Each sends layoutIfNeeded before it paints or reads the size,
 * since layout can still change the tree. Contexts begun here are the current one while the tree
 * paints and are ended afterwards. The PNG writer takes the image route and passes the encoded
 * bytes to the file writer.
 */
#include "UIViewRendering.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <foundation/SafeFileWrite.h>

#include "DrawingRecording.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIScreen.h"
#include "UIView.h"

namespace {

// Leaves cairo's state as it found it, so each sibling starts from its parent's coordinates. Only
// the root passes atOrigin as true.
void renderView(UIView* view, CGContextRef context, bool atOrigin)
{
    if (view->isHidden() || view->alpha() <= 0)
        return;
    cairo_t* cr = context->cairo();
    cairo_save(cr);
    CGRect frame = view->frame();
    CGRect bounds = view->bounds();
    if (!atOrigin)
        cairo_translate(cr, frame.origin.x, frame.origin.y);
    // With a frame origin of (10, 20) and a bounds origin of (0, 50), the view's own point (0, 50)
    // lands on the parent's (10, 20); this is how scrolled content moves.
    cairo_translate(cr, -bounds.origin.x, -bounds.origin.y);
    // Held to half the shorter side so that corner arcs cannot overlap: a 100 by 40 view with a
    // radius of 30 gets 20.
    CGFloat radius = std::min({view->cornerRadius(), bounds.size.width / 2, bounds.size.height / 2});
    auto outline = [&] {
        if (radius <= 0) {
            cairo_rectangle(cr, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
            return;
        }
        double x = bounds.origin.x, y = bounds.origin.y, w = bounds.size.width, h = bounds.size.height;
        // Without a new sub-path, cairo would draw a line from any current point to the first arc.
        // It joins the arcs with the straight edges itself.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
        cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
        cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
        cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    };
    // The clip lasts until the closing cairo_restore, so it bounds the view's own drawing and its
    // subviews alike.
    if (view->clipsToBounds()) {
        outline();
        cairo_clip(cr);
    }
    // The view and its subviews are painted into a group and blended once. At alpha 0.5 an opaque
    // subview therefore hides the background behind it instead of letting it show through, and
    // nested alphas multiply.
    bool translucent = view->alpha() < 1;
    if (translucent)
        cairo_push_group(cr);
    if (auto color = view->backgroundColor(); color && color->components().alpha > 0) {
        DrawingViewScope scope(view);
        DrawingOperation fill;
        fill.kind = DrawingOperation::Kind::Fill;
        fill.rect = bounds;
        fill.color = color->components();
        recordDrawingOperation(std::move(fill));
        CGContextSetFillColorWithColor(context, color->CGColor());
        // CGContextFillRect takes only a rectangle, so a rounded background is filled through
        // cairo directly, with the colour set there too.
        if (radius > 0) {
            outline();
            auto& c = color->components();
            cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
            cairo_fill(cr);
        } else
            CGContextFillRect(context, bounds);
    }
    {
        // Fill colour and blend mode are fields of the context, outside what cairo_save covers, so
        // they are kept and put back by hand. Each drawRect: starts with opaque black and normal
        // blending, whatever was drawn before.
        DrawingViewScope scope(view);
        ::CGColor fillColor = context->fillColor;
        CGBlendMode blendMode = context->blendMode;
        context->fillColor = {0, 0, 0, 1};
        context->blendMode = kCGBlendModeNormal;
        cairo_save(cr);
        msgSend(view, "drawRect:"_sel, bounds);
        cairo_restore(cr);
        context->fillColor = fillColor;
        context->blendMode = blendMode;
        view->didDisplay();
    }
    if (CGFloat width = std::min({view->borderWidth(), bounds.size.width / 2, bounds.size.height / 2});
        width > 0) {
        // Stroked along the outline inset by half the width, so that it lies inside.
        auto& c = view->borderColor();
        // A border of 2 is stroked 4 wide on the outline, and the clip drops the outer half.
        // cairo_clip consumes the path, hence the second outline.
        cairo_save(cr);
        outline();
        cairo_clip(cr);
        outline();
        cairo_set_line_width(cr, width * 2);
        cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    auto subviews = view->subviewList();
    for (auto& subview : subviews)
        renderView(subview.get(), context, false);
    if (translucent) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view->alpha());
    }
    cairo_restore(cr);
}

} // namespace

void UIViewRenderInContext(UIView* view, CGContextRef context)
{
    if (!view || !context)
        return;
    msgSend(view, "layoutIfNeeded"_sel);
    renderView(view, context, true);
}

RefPtr<UIImage> UIViewRenderImage(UIView* view, CGFloat scale)
{
    if (!view)
        return nullptr;
    msgSend(view, "layoutIfNeeded"_sel);
    UIGraphicsBeginImageContextWithOptions(view->bounds().size, false, scale);
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return nullptr;
    renderView(view, context, true);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

bool UIViewRenderIntoSurface(UIView* view, cairo_surface_t* surface, CGFloat scale)
{
    // A broken surface reads as an image of no size, and takes no context.
    if (!view || !surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    if (scale == 0)
        scale = UIScreen::mainScreen()->scale();
    msgSend(view, "layoutIfNeeded"_sel);
    CGSize size = view->bounds().size;
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    // Sizes round up: 33.4 points at scale 2 need 67 pixels. The negated test also refuses a scale
    // that is not a number.
    if (!(scale > 0) || size.width <= 0 || size.height <= 0 || width != int(std::ceil(size.width * scale))
        || height != int(std::ceil(size.height * scale)))
        return false;
    // Cairo needs a flush before its pixels are written directly and a dirty mark afterwards. The
    // stride counts row padding, so whole rows are cleared.
    cairo_surface_flush(surface);
    std::memset(cairo_image_surface_get_data(surface), 0,
        size_t(cairo_image_surface_get_stride(surface)) * size_t(height));
    cairo_surface_mark_dirty(surface);
    UIGraphicsBeginContextOnSurface(surface, scale);
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return false;
    renderView(view, context, true);
    UIGraphicsEndImageContext();
    cairo_surface_flush(surface);
    return true;
}

bool UIViewWritePNG(UIView* view, const std::string& path, CGFloat scale, std::string* reason)
{
    auto image = UIViewRenderImage(view, scale);
    // A missing image and a failed encoding give the same reason; later failures are described by
    // the file writer.
    auto data = image ? image->pngData() : std::nullopt;
    if (!data) {
        if (reason)
            *reason = "nothing to draw";
        return false;
    }
    return foundation::writeFileSafely(path, *data, reason);
}
