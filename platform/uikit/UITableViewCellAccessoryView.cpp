/*
 * Draws a row's accessory by placing cached glyph images in the rectangle it is asked to draw.
 * drawRect: chooses the glyphs from the accessory type and lays them out from the right edge
 * leftwards. glyphImage draws a glyph with cairo the first time its shape, colour and scale are
 * asked for together, and afterwards finds it in a map shared by the whole process under a lock.
 * The tint is looked up through the superviews at draw time, so it follows the table that holds
 * the view then.
 */
#include "UITableViewCellAccessoryView.h"

#include <runtime/ProcessWide.h>

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "CGContext.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "UIImage+Drawing.h"
#include "UIImage.h"
#include "UITableView.h"
#include "UITableViewCell.h"

VM_DEFINE_CLASS(UITableViewCellAccessoryView)

void UITableViewCellAccessoryView::registerClass(rt::ClassBuilder<UITableViewCellAccessoryView>& b)
{
    b.method<&UITableViewCellAccessoryView::initWithFrame>("initWithFrame:");
    b.method<&UITableViewCellAccessoryView::drawRect>("drawRect:");
}

namespace {

// Serves twice: from the right edge to the first glyph, and between the chevron and the detail
// glyph.
constexpr CGFloat edgeMargin = 15;
constexpr CGSize detailSize {22, 22};
constexpr CGSize chevronSize {8, 13};
constexpr CGSize checkmarkSize {14, 11};
constexpr ::CGColor chevronGrey {0.78, 0.78, 0.8, 1};

enum class Glyph { Detail, Chevron, Checkmark };

// Coordinates are points from the glyph's top left, fitted to the sizes above, so a changed size
// needs its path changed too. The caller sets the colour and the scale first.
void drawGlyph(cairo_t* cr, Glyph glyph)
{
    switch (glyph) {
    case Glyph::Detail:
        cairo_set_line_width(cr, 1);
        // Half the line width falls outside the radius: 11 + 10.5 + 0.5 = 22, just the width of
        // the box.
        cairo_arc(cr, 11, 11, 10.5, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_arc(cr, 11, 6.5, 1.25, 0, 2 * M_PI);
        cairo_fill(cr);
        // The stem with its foot and the small serif at its top left.
        cairo_rectangle(cr, 10.25, 9, 1.5, 7.5);
        cairo_rectangle(cr, 8.75, 15.5, 4.5, 1);
        cairo_rectangle(cr, 9.25, 9, 1, 1);
        cairo_fill(cr);
        break;
    case Glyph::Chevron:
        cairo_set_line_width(cr, 2);
        // The square caps and the mitred tip stay inside the 8 by 13 box: the tip at 6.5 reaches
        // about 7.9.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        cairo_move_to(cr, 1.5, 1.5);
        cairo_line_to(cr, 6.5, 6.5);
        cairo_line_to(cr, 1.5, 11.5);
        cairo_stroke(cr);
        break;
    case Glyph::Checkmark:
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, 1.5, 6);
        cairo_line_to(cr, 5, 9.5);
        cairo_line_to(cr, 12.5, 1.5);
        cairo_stroke(cr);
        break;
    }
}

CGSize sizeOf(Glyph glyph)
{
    return glyph == Glyph::Detail ? detailSize : glyph == Glyph::Chevron ? chevronSize : checkmarkSize;
}

// The glyph in a colour at a scale, made once: rows draw it again and again.
RefPtr<UIImage> glyphImage(Glyph glyph, const ::CGColor& color, double scale)
{
    using Key = std::tuple<Glyph, double, double, double, double, double>;
    struct Images {
        std::mutex lock;
        std::map<Key, RefPtr<UIImage>> byKey;
    };
    static constinit rt::ProcessWide<Images> kept;
    auto& images = kept.get();
    Key key {glyph, color.red, color.green, color.blue, color.alpha, scale};
    // Held through the drawing as well, so two threads that miss the same glyph do not both make
    // it, and the map is not changed under a lookup.
    std::lock_guard guard(images.lock);
    if (auto found = images.byKey.find(key); found != images.byKey.end())
        return found->second;
    CGSize size = sizeOf(glyph);
    // In pixels, rounded up so that a fractional scale cuts nothing off: the chevron at 1.5 is 12
    // by 19.5, made 12 by 20.
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale)));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    drawGlyph(cr, glyph);
    cairo_destroy(cr);
    auto image = UIImage::create(surface, scale);
    // Colours are few; a table that keeps changing its tint does not grow this.
    if (images.byKey.size() > 64)
        images.byKey.clear();
    return images.byKey[key] = image;
}

} // namespace

RefPtr<NSObject> UITableViewCellAccessoryView::initWithFrame(CGRect frame)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(this, UIControl::classObject(), "initWithFrame:"_sel, frame);
    if (self) {
        setOpaque(false);
        setBackgroundColor(UIColor::clearColor(nullptr).get());
        // Agrees with the initial type 0, for which setAccessoryType returns early and would not
        // turn touches off.
        setUserInteractionEnabled(false);
    }
    return self;
}

void UITableViewCellAccessoryView::setAccessoryType(NSInteger type)
{
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    setUserInteractionEnabled(type == UITableViewCellAccessoryDetailButton
        || type == UITableViewCellAccessoryDetailDisclosureButton);
    setNeedsDisplay();
}

RefPtr<UIColor> UITableViewCellAccessoryView::tintColor() const
{
    // The nearest table with a tint wins; one without is passed over and the search goes on
    // outwards.
    for (auto view = superview(); view; view = view->superview()) {
        if (auto table = dynamicDowncast<UITableView>(view); table && table->tintColor())
            return table->tintColor();
    }
    return UIColor::create(0, 122.0 / 255, 1, 1);
}

void UITableViewCellAccessoryView::drawRect(CGRect rect)
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    double scale = context->scale();
    // Measured from the rectangle passed in, which therefore has to be the view's whole area for
    // the glyphs to land at its edge.
    CGFloat right = rect.origin.x + rect.size.width - edgeMargin;
    CGFloat middle = rect.origin.y + rect.size.height / 2;
    // Centres the glyph vertically, ends it at rightEdge and returns its left edge, from which the
    // next glyph is placed.
    auto place = [&](Glyph glyph, const ::CGColor& color, CGFloat rightEdge) {
        CGSize size = sizeOf(glyph);
        UIImageDrawInRect(glyphImage(glyph, color, scale).get(),
            CGRectMake(rightEdge - size.width, middle - size.height / 2, size.width, size.height));
        return rightEdge - size.width;
    };
    ::CGColor tint = tintColor()->components();
    switch (m_accessoryType) {
    case UITableViewCellAccessoryDisclosureIndicator:
        place(Glyph::Chevron, chevronGrey, right);
        break;
    case UITableViewCellAccessoryDetailDisclosureButton:
        // The inner call runs first. In a width of 100 the chevron takes 77 to 85, so the detail
        // glyph ends at 77 - 15 = 62 and starts at 40.
        place(Glyph::Detail, tint, place(Glyph::Chevron, chevronGrey, right) - edgeMargin);
        break;
    case UITableViewCellAccessoryCheckmark:
        place(Glyph::Checkmark, tint, right);
        break;
    case UITableViewCellAccessoryDetailButton:
        place(Glyph::Detail, tint, right);
        break;
    default:
        break;
    }
}
