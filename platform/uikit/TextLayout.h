#pragma once

// Lays attributed text out with Pango, for measuring and drawing. Layouts are
// made in a per-thread Pango context with hinting and glyph-position rounding
// off, so sizes are the same at every scale and never rounded, as the
// platform's are not.

#include <runtime/RefPtr.h>

#include <pango/pango.h>

#include <memory>

#include "CGGeometry.h"

class CGContext;
class NSAttributedString;
class UIColor;
class UIFont;

namespace text {

struct FontMetrics {
    double ascent {0};
    double descent {0};
    // Extra room between lines that the font asks for.
    double leading {0};
};

PangoContext* context();
FontMetrics metricsFor(const PangoFontDescription*);

// What the first character of a text carries, which sets its paragraph.
struct LeadingAttributes {
    RefPtr<UIFont> font;
    RefPtr<UIColor> color;
    long lineBreakMode {0};
    long alignment {0};
    double lineSpacing {0};
};
LeadingAttributes leadingAttributes(const NSAttributedString&);

class Layout {
public:
    // A width that is not positive and finite leaves lines unbounded; a
    // height that is not limits nothing. With truncateLastLine, wrapped text
    // stops at the last line that fits the height, which ends in an ellipsis.
    Layout(const NSAttributedString&, double width, double height, bool truncateLastLine, bool singleLine);
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // The widest line and the lines' total height; with the font's leading
    // added below each line when asked.
    CGSize size(bool includeLeading) const;
    double firstBaseline() const;
    // Draws the lines that fit the rectangle's height (always the first).
    void draw(CGContext*, CGRect) const;

    const LeadingAttributes& attributes() const { return m_attributes; }

private:
    PangoLayout* m_layout;
    LeadingAttributes m_attributes;
    bool m_widthSet {false};
};

// A layout of the text as the constructor makes it, shared with earlier
// requests for the same text, attributes and bounds: laying out is most of
// the cost of drawing text, and screens draw the same texts again and again.
// The last few layouts are kept, per thread; text with attachments is laid
// out anew each time.
std::shared_ptr<const Layout> sharedLayout(
    const NSAttributedString&, double width, double height, bool truncateLastLine, bool singleLine);

} // namespace text
