/*
 * Turns an attributed string into a Pango layout that can be measured and drawn with cairo. The
 * constructor converts the runs to Pango attributes and picks width, wrapping and truncation from
 * the first run's paragraph style; size, firstBaseline and draw then read the finished layout.
 * sharedLayout is the way in for callers: it keeps recent layouts per thread under a key made of
 * what the constructor reads. Layouts rest on their thread's Pango context, which is also where
 * the routine that paints attachments is installed. Lengths are points outside and integer Pango
 * units inside, with toPango and fromPango between them.
 */
#include "TextLayout.h"

#include <foundation/NSAttributedString.h>
#include <foundation/NSNumber.h>
#include <foundation/UTF8.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "CGContext.h"
#include "DrawingRecording.h"
#include "NSParagraphStyle.h"
#include "NSStringDrawing.h"
#include "NSTextAttachment.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage+Drawing.h"

namespace text {

namespace {

// Multiplied by PANGO_SCALE (1024) this is 1,024,000,000, which still fits an int. The constructor
// also takes a width or height this large as no limit.
constexpr double largestLength = 1e6;

// Clamps first, so a huge or infinite length can't overflow the int. 12.5 points become 12800
// units.
int toPango(double points)
{
    return int(std::lround(std::clamp(points, -largestLength, largestLength) * PANGO_SCALE));
}

double fromPango(int units)
{
    return double(units) / PANGO_SCALE;
}

// Called by Pango for each shape attribute while a line is shown, with cairo's current point on
// the baseline. The shape's rectangle is relative to that point: with a baseline at 100 and a
// logical y of -13, a 16-point image covers 87 to 103. Calls that just want an outline are
// skipped, since an image has none.
void drawAttachment(cairo_t* cr, PangoAttrShape* shape, gboolean doPath, gpointer)
{
    auto* attachment = static_cast<NSTextAttachment*>(shape->data);
    if (doPath || !attachment || !attachment->image() || !cairo_has_current_point(cr))
        return;
    double x, y;
    cairo_get_current_point(cr, &x, &y);
    CGRect rect = CGRectMake(x + fromPango(shape->logical_rect.x), y + fromPango(shape->logical_rect.y),
        fromPango(shape->logical_rect.width), fromPango(shape->logical_rect.height));
    UIImageDrawInRectWithCairo(attachment->image().get(), cr, rect);
}

// Pango calls this when it copies a shape attribute, so that each copy holds a reference of its
// own; releaseAttachment gives it back when the copy is destroyed.
gpointer retainAttachment(gconstpointer data)
{
    static_cast<const NSObject*>(data)->retain();
    return const_cast<gpointer>(data);
}

void releaseAttachment(gpointer data)
{
    static_cast<const NSObject*>(data)->release();
}

// Maps 0 to 1 onto the 16-bit range and clamps values outside it: 0.5 gives 32768, 1.2 gives
// 65535.
guint16 colorComponent(double value)
{
    return guint16(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

// Translates one run's attributes to Pango. start and end are byte offsets into the UTF-8 text, as
// Pango counts, not the UTF-16 indexes the runs use. Missing font and colour fall back to the same
// defaults as in leadingAttributes, so the two have to agree.
void addRunAttributes(
    PangoAttrList* list, const NSDictionary& attributes, const std::string& utf8, size_t start, size_t end)
{
    auto insert = [&](PangoAttribute* attribute) {
        // The range must be set before inserting, because the list sorts by start index and takes
        // ownership of the attribute.
        attribute->start_index = guint(start);
        attribute->end_index = guint(end);
        pango_attr_list_insert(list, attribute);
    };
    auto font = attributes.get<UIFont>("NSFont");
    if (!font)
        font = UIFont::named("Helvetica", 12);
    insert(pango_attr_font_desc_new(font->pangoDescription()));
    ::CGColor color {0, 0, 0, 1};
    if (auto uiColor = attributes.get<UIColor>("NSColor"))
        color = uiColor->components();
    insert(pango_attr_foreground_new(
        colorComponent(color.red), colorComponent(color.green), colorComponent(color.blue)));
    // Pango reads an alpha of 0 as "not set".
    insert(pango_attr_foreground_alpha_new(std::max<guint16>(1, colorComponent(color.alpha))));
    if (auto kern = attributes.get<NSNumber>("NSKern"))
        insert(pango_attr_letter_spacing_new(toPango(kern->doubleValue())));
    if (auto offset = attributes.get<NSNumber>("NSBaselineOffset"))
        insert(pango_attr_rise_new(toPango(offset->doubleValue())));
    if (auto attachment = attributes.get<NSTextAttachment>("NSAttachment")) {
        CGRect bounds = attachment->effectiveBounds();
        // Bounds grow upwards from the baseline while Pango's y grows downwards, so the top edge
        // is negated. Bounds with y = -3 and height 16 give a logical y of -13, leaving 3 points
        // below the baseline.
        PangoRectangle logical {toPango(bounds.origin.x), toPango(-(bounds.origin.y + bounds.size.height)),
            toPango(bounds.size.width), toPango(bounds.size.height)};
        static constexpr std::string_view replacement = "\xEF\xBF\xBC";
        // Each placeholder in the run gets its own shape, since a shape over several characters
        // wouldn't mark them one by one. Other characters in the run keep their normal glyphs.
        for (size_t at = utf8.find(replacement, start); at != std::string::npos && at < end;
             at = utf8.find(replacement, at + replacement.size())) {
            PangoAttribute* shape = pango_attr_shape_new_with_data(
                &logical, &logical, attachment.get(), retainAttachment, releaseAttachment);
            // Creating the shape doesn't call the copy function, but destroying it calls the
            // release function. This reference balances that release; without it the attachment
            // would be released once too often.
            attachment->retain();
            shape->start_index = guint(at);
            shape->end_index = guint(at + replacement.size());
            pango_attr_list_insert(list, shape);
        }
    }
}

} // namespace

// One context per thread, made on first use and kept, because Pango objects must not be used from
// several threads at once. Hinting and rounding are turned off so that glyph positions stay
// fractional and text measures alike wherever it is drawn.
PangoContext* context()
{
    thread_local PangoContext* context = [] {
        PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(made, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(made, false);
        // Must be installed on the context the layouts are made from, or attachments would take up
        // space without being painted.
        pango_cairo_context_set_shape_renderer(made, drawAttachment, nullptr, nullptr);
        return made;
    }();
    return context;
}

FontMetrics metricsFor(const PangoFontDescription* description)
{
    PangoFontMetrics* metrics = pango_context_get_metrics(context(), description, nullptr);
    FontMetrics result;
    result.ascent = fromPango(pango_font_metrics_get_ascent(metrics));
    result.descent = fromPango(pango_font_metrics_get_descent(metrics));
    // Leading is what the line height has beyond ascent and descent: 13.5 - 9 - 3 gives 1.5. A
    // font whose height is smaller, or reported as 0, gets no leading instead of a negative one.
    result.leading
        = std::max(0.0, fromPango(pango_font_metrics_get_height(metrics)) - result.ascent - result.descent);
    pango_font_metrics_unref(metrics);
    return result;
}

// Collects the values that hold for the layout as a whole. They come from the first run, so a
// paragraph style on a later run has no effect on wrapping, alignment or spacing. A string without
// runs gets the defaults, which leaves font and colour set for callers that use them unchecked.
LeadingAttributes leadingAttributes(const NSAttributedString& string)
{
    LeadingAttributes result;
    RefPtr<NSDictionary> attributes
        = string.runs().empty() ? NSDictionary::create() : string.runs().front().attributes;
    result.font = attributes->get<UIFont>("NSFont");
    if (!result.font)
        result.font = UIFont::named("Helvetica", 12);
    result.color = attributes->get<UIColor>("NSColor");
    if (!result.color)
        result.color = UIColor::blackColor(nullptr);
    auto style = attributes->get<NSParagraphStyle>("NSParagraphStyle");
    if (!style)
        style = NSParagraphStyle::defaultParagraphStyle();
    result.lineBreakMode = style->lineBreakMode();
    result.alignment = style->alignment();
    result.lineSpacing = style->lineSpacing();
    return result;
}

Layout::Layout(
    const NSAttributedString& string, double width, double height, bool truncateLastLine, bool singleLine)
    : m_layout(pango_layout_new(context()))
    , m_attributes(leadingAttributes(string))
{
    const std::string& utf8 = string.string()->utf8();
    pango_layout_set_text(m_layout, utf8.data(), int(utf8.size()));
    PangoAttrList* list = pango_attr_list_new();
    // Runs are counted in UTF-16 units and Pango in bytes. In "é!" the exclamation mark has index
    // 1 but starts at byte 2.
    std::vector<size_t> offsets = foundation::utf16ToByteOffsets(utf8);
    // Clamped to the last entry, so a range reaching past the text can't read outside the table.
    auto byteAt = [&](NSUInteger index) { return offsets[std::min<size_t>(index, offsets.size() - 1)]; };
    for (auto& run : string.runs())
        addRunAttributes(
            list, *run.attributes, utf8, byteAt(run.range.location), byteAt(NSMaxRange(run.range)));
    pango_layout_set_attributes(m_layout, list);
    // The layout holds its own reference to the list by now, so this drops the local one.
    pango_attr_list_unref(list);
    // The base font, used where no run sets one; an empty text also takes its line height from it.
    pango_layout_set_font_description(m_layout, m_attributes.font->pangoDescription());
    pango_layout_set_spacing(m_layout, toPango(m_attributes.lineSpacing));
    if (singleLine)
        pango_layout_set_single_paragraph_mode(m_layout, true);

    // Zero, negative, infinite, NaN and very large widths all mean unlimited.
    bool bounded = std::isfinite(width) && width > 0 && width < largestLength;
    long mode = m_attributes.lineBreakMode;
    // Without a width Pango neither wraps nor aligns, so draw has to place the text itself.
    // m_widthSet tells it which case applies.
    if (!bounded || mode == NSLineBreakByClipping || singleLine)
        return;
    m_widthSet = true;
    pango_layout_set_width(m_layout, toPango(width));
    switch (m_attributes.alignment) {
    case NSTextAlignmentCenter:
        pango_layout_set_alignment(m_layout, PANGO_ALIGN_CENTER);
        break;
    case NSTextAlignmentRight:
        pango_layout_set_alignment(m_layout, PANGO_ALIGN_RIGHT);
        break;
    case NSTextAlignmentJustified:
        pango_layout_set_justify(m_layout, true);
        break;
    // Left, natural and unknown values keep Pango's default alignment.
    default:
        break;
    }
    if (mode == NSLineBreakByTruncatingHead || mode == NSLineBreakByTruncatingTail
        || mode == NSLineBreakByTruncatingMiddle) {
        // Each paragraph stays on one line and is cut to the width.
        pango_layout_set_ellipsize(m_layout,
            mode == NSLineBreakByTruncatingHead       ? PANGO_ELLIPSIZE_START
                : mode == NSLineBreakByTruncatingTail ? PANGO_ELLIPSIZE_END
                                                      : PANGO_ELLIPSIZE_MIDDLE);
        // Returning here leaves wrapping and the height limit unset, so truncateLastLine makes no
        // difference in these modes.
        return;
    }
    // Word wrapping falls back to breaking inside a word that is wider than the line by itself.
    pango_layout_set_wrap(
        m_layout, mode == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    if (truncateLastLine && std::isfinite(height) && height > 0 && height < largestLength) {
        pango_layout_set_height(m_layout, toPango(height));
        // Pango heeds the height only when ellipsizing is on, so the two calls belong together.
        // Lines beyond the height are dropped and the last one kept ends in an ellipsis.
        pango_layout_set_ellipsize(m_layout, PANGO_ELLIPSIZE_END);
    }
}

Layout::~Layout()
{
    g_object_unref(m_layout);
}

CGSize Layout::size(bool includeLeading) const
{
    // Pango gives an empty text the height of one line; callers expect zero.
    if (!pango_layout_get_character_count(m_layout))
        return CGSizeZero;
    int width = 0;
    int lines = pango_layout_get_line_count(m_layout);
    for (int i = 0; i < lines; ++i) {
        PangoRectangle logical;
        // Extents of the line alone, without the shift that alignment gives it inside the layout.
        // Centred lines of 80 and 120 points in a width of 300 therefore measure 120.
        pango_layout_line_get_extents(pango_layout_get_line_readonly(m_layout, i), nullptr, &logical);
        width = std::max(width, logical.width);
    }
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, nullptr, &logical);
    double height = fromPango(logical.height);
    // Pango's height is taken without the font's leading, which is added once for each line, the
    // last included: three lines with a leading of 1.5 add 4.5. The first run's font counts for
    // all of them.
    if (includeLeading)
        height += lines * m_attributes.font->leading();
    return CGSizeMake(fromPango(width), height);
}

// Distance from the top of the layout down to the baseline of its first line.
double Layout::firstBaseline() const
{
    return fromPango(pango_layout_get_baseline(m_layout));
}

// Paints the lines that fit into the rectangle, one by one, and restores the cairo state
// afterwards. The negated comparisons turn away NaN as well as zero and negative sizes.
void Layout::draw(CGContext* context, CGRect rect) const
{
    if (!context || !(rect.size.width > 0) || !(rect.size.height > 0))
        return;
    cairo_t* cr = context->cairo();
    cairo_save(cr);
    // Text whose run sets a colour overrides this; it keeps a colour left over in the context from
    // showing through.
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    if (m_attributes.lineBreakMode == NSLineBreakByClipping) {
        cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_clip(cr);
    }
    // Aligns a layout that has no width, shifting the whole block by its widest line. Text 80 wide
    // in a rectangle of 200 moves by 60 when centred and 120 when right-aligned. When the width is
    // set, Pango has already put the shift into logical.x, and adding one here would count it
    // twice.
    double offset = 0;
    if (!m_widthSet) {
        double width = size(false).width;
        if (m_attributes.alignment == NSTextAlignmentCenter)
            offset = (rect.size.width - width) / 2;
        else if (m_attributes.alignment == NSTextAlignmentRight)
            offset = rect.size.width - width;
    }
    PangoLayoutIter* iterator = pango_layout_get_iter(m_layout);
    bool first = true;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iterator, nullptr, &logical);
        // Leaves out a line whose bottom edge falls below the rectangle: with lines of 14 points
        // and a height of 30, two are drawn, as the third would end at 42. The first is drawn even
        // if it is too tall, so a low rectangle still shows some text.
        if (!first && fromPango(logical.y + logical.height) > rect.size.height)
            break;
        first = false;
        double baseline = fromPango(pango_layout_iter_get_baseline(iterator));
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iterator);
        // Pango draws a line from the current point, taken as the left end of its baseline, so y
        // is the baseline and not the line's top.
        cairo_move_to(cr, rect.origin.x + offset + fromPango(logical.x), rect.origin.y + baseline);
        pango_cairo_show_layout_line(cr, line);
    } while (pango_layout_iter_next_line(iterator));
    pango_layout_iter_free(iterator);
    cairo_restore(cr);
}

namespace {

// Adds the value's raw bytes, so T has to be a plain value without pointers or padding; otherwise
// equal values could give different keys. 0.0 and -0.0 differ here, which costs no more than a
// second entry.
template <typename T> void appendBytes(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything a Layout reads from the string, or nothing when it holds an
// attachment (an object whose image the layout draws).
std::optional<std::string> layoutKey(
    const NSAttributedString& string, double width, double height, bool truncateLastLine, bool singleLine)
{
    const std::string& utf8 = string.string()->utf8();
    std::string key;
    key.reserve(utf8.size() + 64 + string.runs().size() * 96);
    // The length goes first so that the end of the text can't be mistaken for the fields after it.
    appendBytes(key, utf8.size());
    key += utf8;
    appendBytes(key, width);
    appendBytes(key, height);
    // The two flags share one byte: 0 for neither, 1 for truncation, 2 for a single line, 3 for
    // both.
    key += char(int(truncateLastLine) + 2 * int(singleLine));
    // Must cover each attribute that addRunAttributes and leadingAttributes read. One left out
    // would let two strings that differ just in it share a layout, and the second would be drawn
    // like the first.
    for (auto& run : string.runs()) {
        const NSDictionary& attributes = *run.attributes;
        // An attachment's image and bounds can be changed by its setters while the string stays
        // the same, so a kept layout could go stale.
        if (attributes.get<NSTextAttachment>("NSAttachment"))
            return std::nullopt;
        appendBytes(key, run.range.location);
        appendBytes(key, run.range.length);
        if (auto font = attributes.get<UIFont>("NSFont")) {
            appendBytes(key, font->pointSize());
            key += font->name();
        }
        key += '\0';
        if (auto color = attributes.get<UIColor>("NSColor"))
            appendBytes(key, color->components());
        key += '|';
        if (auto style = attributes.get<NSParagraphStyle>("NSParagraphStyle")) {
            appendBytes(key, style->lineBreakMode());
            appendBytes(key, style->alignment());
            appendBytes(key, style->lineSpacing());
        }
        key += '|';
        // A missing attribute adds nothing before its separator, so no kerning and a kerning of 0
        // give different keys.
        if (auto kern = attributes.get<NSNumber>("NSKern"))
            appendBytes(key, kern->doubleValue());
        key += '|';
        if (auto offset = attributes.get<NSNumber>("NSBaselineOffset"))
            appendBytes(key, offset->doubleValue());
        key += '|';
    }
    return key;
}

} // namespace

// Returns a kept layout for equal input or makes one and keeps it, dropping the least recently
// used beyond the limit. Callers share ownership, so a layout dropped here stays alive while one
// of them still holds it. The store is per thread, as is the Pango context the layouts were made
// from.
std::shared_ptr<const Layout> sharedLayout(
    const NSAttributedString& string, double width, double height, bool truncateLastLine, bool singleLine)
{
    auto key = layoutKey(string, width, height, truncateLastLine, singleLine);
    if (!key)
        return std::make_shared<const Layout>(string, width, height, truncateLastLine, singleLine);
    // Most recently used first.
    constexpr size_t mostKept = 256;
    using Entry = std::pair<std::string, std::shared_ptr<const Layout>>;
    thread_local std::list<Entry> recent;
    // The keys are views of the strings held in the list. List nodes don't move in memory, so
    // views and iterators stay valid until their entry is removed.
    thread_local std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
    if (auto found = index.find(*key); found != index.end()) {
        // Relinks the entry at the front without copying it, so the iterator in the index still
        // points to it.
        recent.splice(recent.begin(), recent, found->second);
        return found->second->second;
    }
    auto layout = std::make_shared<const Layout>(string, width, height, truncateLastLine, singleLine);
    // The string moves into the list before the index takes its view; a view of the local key
    // would dangle after the return.
    recent.emplace_front(std::move(*key), layout);
    index.emplace(recent.front().first, recent.begin());
    if (recent.size() > mostKept) {
        // Erased from the index first, because its key is a view of the string that pop_back
        // destroys.
        index.erase(recent.back().first);
        recent.pop_back();
    }
    return layout;
}

} // namespace text
