// A screenful of the recent-calls list drawn through the table (the mode's
// screen with its header and the rows in view, each cell drawing afresh as
// after a reload) against the bare Pango and Cairo cost of drawing the same
// texts, images and fills, recorded once from the table's own drawing. Both
// draw into one bitmap of the screen's size, made once as a device's
// framebuffer is (a fresh 4 MB bitmap a frame would measure page faults).

#include <benchmark/benchmark.h>

#include <foundation/NSString.h>
#include <uikit/DrawingRecording.h>
#include <uikit/UIGraphics.h>
#include <uikit/UITableView.h>
#include <uikit/UIViewRendering.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "BenchRecentsMode.h"

namespace {

constexpr CGFloat scale = 2;

struct Screen {
    RefPtr<NSObject> mode;
    RefPtr<UITableView> table;
};

Screen& screen()
{
    static Screen made = [] {
        auto recents = prepareRecentsMode();
        Screen s;
        s.mode = recents.mode;
        s.table = msgSend<RefPtr<UITableView>>(recents.bulletins, "tableView"_sel);
        s.table->setFrame(CGRectMake(0, 0, 375, 667));
        s.table->reloadData();
        s.table->layoutIfNeeded();
        return s;
    }();
    return made;
}

void redrawAll(UIView* view)
{
    msgSend(view, "setNeedsDisplay"_sel);
    for (auto& subview : view->subviewList())
        redrawAll(subview.get());
}

void tableScreen(benchmark::State& state)
{
    auto& s = screen();
    UIGraphicsBeginImageContextWithOptions(s.table->bounds().size, false, scale);
    CGContextRef bitmap = UIGraphicsGetCurrentContext();
    for (auto _ : state) {
        redrawAll(s.table.get());
        UIViewRenderInContext(s.table.get(), bitmap);
    }
    UIGraphicsEndImageContext();
    state.counters["rows"] = double(s.table->visibleCells()->count());
}

const std::vector<DrawingOperation>& recordedOperations()
{
    static std::vector<DrawingOperation> operations = [] {
        auto& s = screen();
        redrawAll(s.table.get());
        DrawingRecording recording;
        UIViewRenderImage(s.table.get(), scale);
        return recording.operations();
    }();
    return operations;
}

// As a program drawing with Pango directly would: one Pango context for the
// surface, a layout per text.
void drawBare(cairo_t* cairo, PangoContext* pango, const DrawingOperation& operation)
{
    cairo_save(cairo);
    switch (operation.kind) {
    case DrawingOperation::Kind::Fill:
        cairo_set_source_rgba(
            cairo, operation.color.red, operation.color.green, operation.color.blue, operation.color.alpha);
        cairo_rectangle(cairo, operation.rect.origin.x, operation.rect.origin.y, operation.rect.size.width,
            operation.rect.size.height);
        cairo_fill(cairo);
        break;
    case DrawingOperation::Kind::Image: {
        cairo_surface_t* surface = operation.image ? operation.image->CGImage()->surface() : nullptr;
        if (!surface)
            break;
        double width = cairo_image_surface_get_width(surface);
        double height = cairo_image_surface_get_height(surface);
        cairo_translate(cairo, operation.rect.origin.x, operation.rect.origin.y);
        cairo_scale(cairo, operation.rect.size.width / width, operation.rect.size.height / height);
        cairo_set_source_surface(cairo, surface, 0, 0);
        cairo_paint(cairo);
        break;
    }
    case DrawingOperation::Kind::Text: {
        PangoLayout* layout = pango_layout_new(pango);
        PangoFontDescription* font = pango_font_description_from_string(operation.fontName.c_str());
        pango_font_description_set_absolute_size(font, operation.pointSize * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, operation.text.c_str(), int(operation.text.size()));
        pango_layout_set_width(layout, int(operation.rect.size.width * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        cairo_set_source_rgba(
            cairo, operation.color.red, operation.color.green, operation.color.blue, operation.color.alpha);
        cairo_move_to(cairo, operation.rect.origin.x, operation.rect.origin.y);
        pango_cairo_show_layout(cairo, layout);
        pango_font_description_free(font);
        g_object_unref(layout);
        break;
    }
    }
    cairo_restore(cairo);
}

void bareScreen(benchmark::State& state)
{
    const auto& operations = recordedOperations();
    CGRect bounds = screen().table->bounds();
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(bounds.size.width * scale), int(bounds.size.height * scale));
    cairo_t* cairo = cairo_create(surface);
    cairo_scale(cairo, scale, scale);
    // The platform's text rendering: unhinted, grey antialiasing, unrounded glyph positions.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    for (auto _ : state) {
        PangoContext* pango = pango_cairo_create_context(cairo);
        pango_cairo_context_set_font_options(pango, options);
        pango_context_set_round_glyph_positions(pango, false);
        for (const auto& operation : operations)
            drawBare(cairo, pango, operation);
        g_object_unref(pango);
        cairo_surface_flush(surface);
    }
    cairo_font_options_destroy(options);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    state.counters["operations"] = double(operations.size());
}

} // namespace

BENCHMARK(tableScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareScreen)->Unit(benchmark::kMicrosecond);
