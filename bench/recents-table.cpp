// A screenful of the recent-calls list drawn through the table (the mode's
// screen with its header and the rows in view, each cell drawing afresh as
// after a reload) against the bare Pango and Cairo cost of drawing the same
// texts, images and fills, recorded once from the table's own drawing. Both
// draw into one bitmap of the screen's size, made once as a device's
// framebuffer is (a fresh 4 MB bitmap a frame would measure page faults).
//
// The bare side draws each text as the platform does (TextLayout.cpp): in the
// font the platform resolved (Liberation Sans of the recorded weight), with
// its font options, the recorded width, alignment and line-break mode, line
// by line from the baseline, in a Pango context made once. It draws at the
// rectangles the drawing code used, each in its view's own coordinates, so
// its pixels fall elsewhere, at the same cost.
//
// Two cases on each side. A fresh screen, as when a new call arrives or the
// list scrolls to new rows: the platform's layout cache (the last 256 texts)
// holds none of the screen's texts, and the bare side lays every text out
// anew. A redraw of the same screen: the platform draws from its cache, and
// the bare side from the layouts it kept from its first frame.

#include <benchmark/benchmark.h>

#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <uikit/DrawingRecording.h>
#include <uikit/NSParagraphStyle.h>
#include <uikit/NSStringDrawing.h>
#include <uikit/UIFont.h>
#include <uikit/UIGraphics.h>
#include <uikit/UITableView.h>
#include <uikit/UIViewRendering.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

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

// Lays out more texts than the platform keeps, none of them the screen's.
void evictPlatformLayouts()
{
    static RefPtr<NSDictionary> attributes
        = NSDictionary::create({{NSString::create("NSFont"), UIFont::systemFont(17)}});
    static unsigned evictions = 0;
    ++evictions;
    for (int i = 0; i < 300; ++i) {
        auto text = NSString::create("evicted " + std::to_string(evictions) + "." + std::to_string(i));
        benchmark::DoNotOptimize(NSStringSizeWithAttributes(text.get(), attributes.get()));
    }
}

void tableScreen(benchmark::State& state, bool fresh)
{
    auto& s = screen();
    UIGraphicsBeginImageContextWithOptions(s.table->bounds().size, false, scale);
    CGContextRef bitmap = UIGraphicsGetCurrentContext();
    // The first frame lays the screen's texts out.
    redrawAll(s.table.get());
    UIViewRenderInContext(s.table.get(), bitmap);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            evictPlatformLayouts();
            state.ResumeTiming();
        }
        redrawAll(s.table.get());
        UIViewRenderInContext(s.table.get(), bitmap);
    }
    UIGraphicsEndImageContext();
    state.counters["rows"] = double(s.table->visibleCells()->count());
}

void tableScreenFresh(benchmark::State& state)
{
    tableScreen(state, true);
}

void tableScreenRedrawn(benchmark::State& state)
{
    tableScreen(state, false);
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

// A Pango context as the platform's: unhinted, grey antialiasing, unrounded
// glyph positions.
PangoContext* makeBareContext()
{
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, false);
    return context;
}

// One text's layout with the options the platform gives the same attributes.
PangoLayout* layoutText(PangoContext* context, const DrawingOperation& operation)
{
    PangoLayout* layout = pango_layout_new(context);
    auto font = UIFont::named(operation.fontName.c_str(), operation.pointSize);
    pango_layout_set_font_description(layout, font ? font->pangoDescription() : nullptr);
    pango_layout_set_text(layout, operation.text.c_str(), int(operation.text.size()));
    long mode = operation.lineBreakMode;
    if (mode == NSLineBreakByClipping || !(operation.rect.size.width > 0))
        return layout;
    pango_layout_set_width(layout, int(operation.rect.size.width * PANGO_SCALE));
    if (operation.alignment == NSTextAlignmentCenter)
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    else if (operation.alignment == NSTextAlignmentRight)
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    if (mode == NSLineBreakByTruncatingHead || mode == NSLineBreakByTruncatingTail
        || mode == NSLineBreakByTruncatingMiddle) {
        pango_layout_set_ellipsize(layout,
            mode == NSLineBreakByTruncatingHead       ? PANGO_ELLIPSIZE_START
                : mode == NSLineBreakByTruncatingTail ? PANGO_ELLIPSIZE_END
                                                      : PANGO_ELLIPSIZE_MIDDLE);
    } else {
        pango_layout_set_wrap(
            layout, mode == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    return layout;
}

// The lines that fit the rectangle, each from its baseline.
void drawText(cairo_t* cairo, PangoLayout* layout, const DrawingOperation& operation)
{
    const CGRect& rect = operation.rect;
    cairo_set_source_rgba(
        cairo, operation.color.red, operation.color.green, operation.color.blue, operation.color.alpha);
    if (operation.lineBreakMode == NSLineBreakByClipping) {
        cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_clip(cairo);
    }
    PangoLayoutIter* line = pango_layout_get_iter(layout);
    bool first = true;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(line, nullptr, &logical);
        if (!first && double(logical.y + logical.height) / PANGO_SCALE > rect.size.height)
            break;
        first = false;
        cairo_move_to(cairo, rect.origin.x + double(logical.x) / PANGO_SCALE,
            rect.origin.y + double(pango_layout_iter_get_baseline(line)) / PANGO_SCALE);
        pango_cairo_show_layout_line(cairo, pango_layout_iter_get_line_readonly(line));
    } while (pango_layout_iter_next_line(line));
    pango_layout_iter_free(line);
}

// As a program drawing with Pango and Cairo directly would. A text comes with
// its layout when one was kept; otherwise it is laid out and dropped.
void drawBare(cairo_t* cairo, PangoContext* pango, const DrawingOperation& operation, PangoLayout* kept)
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
        PangoLayout* layout = kept ? kept : layoutText(pango, operation);
        drawText(cairo, layout, operation);
        if (!kept)
            g_object_unref(layout);
        break;
    }
    }
    cairo_restore(cairo);
}

void bareScreen(benchmark::State& state, bool fresh)
{
    const auto& operations = recordedOperations();
    CGRect bounds = screen().table->bounds();
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(bounds.size.width * scale), int(bounds.size.height * scale));
    cairo_t* cairo = cairo_create(surface);
    cairo_scale(cairo, scale, scale);
    PangoContext* pango = makeBareContext();
    std::vector<PangoLayout*> kept(operations.size(), nullptr);
    if (!fresh) {
        for (size_t i = 0; i < operations.size(); ++i) {
            if (operations[i].kind == DrawingOperation::Kind::Text)
                kept[i] = layoutText(pango, operations[i]);
        }
    }
    for (auto _ : state) {
        for (size_t i = 0; i < operations.size(); ++i)
            drawBare(cairo, pango, operations[i], kept[i]);
        cairo_surface_flush(surface);
    }
    for (PangoLayout* layout : kept) {
        if (layout)
            g_object_unref(layout);
    }
    g_object_unref(pango);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    state.counters["operations"] = double(operations.size());
}

void bareScreenFresh(benchmark::State& state)
{
    bareScreen(state, true);
}

void bareScreenRedrawn(benchmark::State& state)
{
    bareScreen(state, false);
}

} // namespace

BENCHMARK(tableScreenFresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareScreenFresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(tableScreenRedrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareScreenRedrawn)->Unit(benchmark::kMicrosecond);
