/*
 * Draws through a Cairo context that holds the transform and the path being built, while the fill
 * colour and blend mode stay in the CGContext until something is painted. Path fills and images
 * both end in paintThroughPath, which uses up the current path. Operations that must not disturb a
 * path under construction hold a KeptPath meanwhile. Non-finite coordinates are turned away early,
 * because a Cairo context that has entered an error state stays in it.
 */
#include "CGContext.h"

#include <cmath>

CGContext::CGContext(cairo_surface_t* surface, double scale)
    : m_surface(surface)
    , m_cairo(cairo_create(surface))
    , m_scale(scale)
{
    // Makes one unit a point instead of a pixel: with a scale of 2, the point (10, 5) lands on
    // pixel (20, 10).
    cairo_scale(m_cairo, scale, scale);
}

CGContext::~CGContext()
{
    // cairo_create took a reference of its own to the surface, so the context's reference and the
    // adopted one are released separately.
    cairo_destroy(m_cairo);
    cairo_surface_destroy(m_surface);
}

cairo_operator_t CGContext::cairoOperator() const
{
    switch (blendMode) {
    case kCGBlendModeMultiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case kCGBlendModeColorBurn:
        return CAIRO_OPERATOR_COLOR_BURN;
    case kCGBlendModeClear:
        return CAIRO_OPERATOR_CLEAR;
    case kCGBlendModeCopy:
        return CAIRO_OPERATOR_SOURCE;
    case kCGBlendModeSourceIn:
        return CAIRO_OPERATOR_IN;
    case kCGBlendModeNormal:
        break;
    }
    // Normal and any mode without a case above are drawn with plain source-over.
    return CAIRO_OPERATOR_OVER;
}

namespace {

bool isFinite(CGRect rect)
{
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width)
        && std::isfinite(rect.size.height);
}

// Paints the source through the current path. Cairo clears outside the shape
// for operators such as IN; the platform touches only what the shape covers,
// so the shape becomes the clip.
void paintThroughPath(CGContextRef context)
{
    cairo_t* cr = context->cairo();
    // The restore brings back the clip and operator but not the path, which Cairo keeps outside
    // the saved state. Since cairo_clip consumes it, the current path is empty afterwards.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_set_operator(cr, context->cairoOperator());
    cairo_paint(cr);
    cairo_restore(cr);
}

// Drawing an image or a rectangle leaves the path being built alone.
class KeptPath {
public:
    explicit KeptPath(cairo_t* cr)
        : m_cairo(cr)
        , m_path(cairo_copy_path(cr))
    {
        cairo_new_path(cr);
    }
    ~KeptPath()
    {
        cairo_new_path(m_cairo);
        // A failed copy carries an error status, and appending it would put the whole context into
        // that error.
        if (m_path->status == CAIRO_STATUS_SUCCESS)
            cairo_append_path(m_cairo, m_path);
        cairo_path_destroy(m_path);
    }
    KeptPath(const KeptPath&) = delete;
    KeptPath& operator=(const KeptPath&) = delete;

private:
    cairo_t* m_cairo;
    cairo_path_t* m_path;
};

} // namespace

void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty)
{
    if (context && std::isfinite(tx) && std::isfinite(ty))
        cairo_translate(context->cairo(), tx, ty);
}

void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy)
{
    // A zero scale would make the matrix singular and the context unusable.
    if (context && std::isfinite(sx) && std::isfinite(sy) && sx != 0 && sy != 0)
        cairo_scale(context->cairo(), sx, sy);
}

void CGContextSetBlendMode(CGContextRef context, CGBlendMode mode)
{
    if (context)
        context->blendMode = mode;
}

void CGContextSetFillColorWithColor(CGContextRef context, CGColorRef color)
{
    if (context && color)
        context->fillColor = *color;
}

void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image)
{
    // A zero-sized rectangle would give a zero scale below and a singular matrix. Negative sizes
    // pass and mirror the image.
    if (!context || !image || !isFinite(rect) || rect.size.width == 0 || rect.size.height == 0)
        return;
    double width = double(CGImageGetWidth(image));
    double height = double(CGImageGetHeight(image));
    if (width == 0 || height == 0)
        return;
    cairo_t* cr = context->cairo();
    // Cairo copies a path in user coordinates, so it must be put back under the same transform.
    // Declared before the save, this object is destroyed after the restore, when the original
    // matrix is in force again.
    KeptPath keptPath(cr);
    cairo_save(cr);
    // The image's first row goes to the rectangle's largest y.
    cairo_translate(cr, rect.origin.x, rect.origin.y + rect.size.height);
    // A 100 by 50 image drawn into (10, 20, 200, 100) is moved to (10, 120) and scaled by (2, -2):
    // row 0 lies at y 120 and the last row ends at y 20.
    cairo_scale(cr, rect.size.width / width, -rect.size.height / height);
    // Must follow the transform, since Cairo fixes a source's placement by the matrix in force
    // when it is set.
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_rectangle(cr, 0, 0, width, height);
    paintThroughPath(context);
    cairo_restore(cr);
}

void CGContextAddRect(CGContextRef context, CGRect rect)
{
    if (context && isFinite(rect))
        cairo_rectangle(context->cairo(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void CGContextFillPath(CGContextRef context)
{
    if (!context)
        return;
    cairo_t* cr = context->cairo();
    const CGColor& color = context->fillColor;
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    paintThroughPath(context);
    cairo_new_path(cr);
}

void CGContextFillRect(CGContextRef context, CGRect rect)
{
    if (!context || !isFinite(rect))
        return;
    // Empties the path first, so the fill covers the rectangle alone and the caller's unfinished
    // path returns at the end of the scope.
    KeptPath keptPath(context->cairo());
    CGContextAddRect(context, rect);
    CGContextFillPath(context);
}
