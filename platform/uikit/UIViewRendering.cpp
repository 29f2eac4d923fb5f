#include "UIViewRendering.h"

#include <fstream>

#include "DrawingRecording.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIView.h"

namespace {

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
    cairo_translate(cr, -bounds.origin.x, -bounds.origin.y);
    if (view->clipsToBounds()) {
        cairo_rectangle(cr, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
        cairo_clip(cr);
    }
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
        CGContextFillRect(context, bounds);
    }
    {
        DrawingViewScope scope(view);
        ::CGColor fillColor = context->fillColor;
        CGBlendMode blendMode = context->blendMode;
        context->fillColor = {0, 0, 0, 1};
        context->blendMode = kCGBlendModeNormal;
        cairo_save(cr);
        msgSend(view, "drawRect:", bounds);
        cairo_restore(cr);
        context->fillColor = fillColor;
        context->blendMode = blendMode;
        view->didDisplay();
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
    msgSend(view, "layoutIfNeeded");
    renderView(view, context, true);
}

RefPtr<UIImage> UIViewRenderImage(UIView* view, CGFloat scale)
{
    if (!view)
        return nullptr;
    msgSend(view, "layoutIfNeeded");
    UIGraphicsBeginImageContextWithOptions(view->bounds().size, false, scale);
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return nullptr;
    renderView(view, context, true);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

bool UIViewWritePNG(UIView* view, const std::string& path, CGFloat scale)
{
    auto image = UIViewRenderImage(view, scale);
    auto data = image ? image->pngData() : std::nullopt;
    if (!data)
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data->data()), std::streamsize(data->size()));
    return bool(file);
}
