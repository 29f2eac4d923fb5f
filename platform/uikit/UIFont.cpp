/*
 * Turns platform font names and sizes into shared, unchanging font objects backed by Pango
 * descriptions. The factory methods settle a name, a family to report and a weight, then go
 * through shared, which looks in one process-wide map under a lock and constructs a font on a
 * miss. The constructor measures the font once, so the metric getters only read stored numbers. A
 * name stands for one weight and one family here, which is why the lookup, isEqual and hash use
 * just the name and size.
 */
#include "UIFont.h"

#include <runtime/ProcessWide.h>

#include <foundation/NSString.h>

#include <cmath>
#include <map>
#include <mutex>
#include <string_view>

#include "TextLayout.h"

VM_DEFINE_CLASS(UIFont)

void UIFont::registerClass(rt::ClassBuilder<UIFont>& b)
{
    b.classMethod<&UIFont::systemFontOfSize>("systemFontOfSize:");
    b.classMethod<&UIFont::boldSystemFontOfSize>("boldSystemFontOfSize:");
    b.classMethod<&UIFont::fontWithNameSize>("fontWithName:size:");
    b.method<&UIFont::fontName>("fontName");
    b.method<&UIFont::familyName>("familyName");
    b.method<&UIFont::pointSize>("pointSize");
    b.method<&UIFont::ascender>("ascender");
    b.method<&UIFont::descender>("descender");
    b.method<&UIFont::leading>("leading");
    b.method<&UIFont::lineHeight>("lineHeight");
    b.method<&UIFont::fontWithSize>("fontWithSize:");
}

namespace {

constexpr const char* installedFamily = "Liberation Sans";
constexpr const char* systemFontName = ".HelveticaNeueInterface-Regular";
constexpr const char* boldSystemFontName = ".HelveticaNeueInterface-MediumP4";

struct NamedFont {
    std::string_view name;
    PangoWeight weight;
};

// The two system names must carry the same weights here as in systemFontOfSize and
// boldSystemFontOfSize, because shared does not compare weights when it finds a name and size
// already kept.
constexpr NamedFont namedFonts[] = {
    {"HelveticaNeue", PANGO_WEIGHT_NORMAL},
    {"HelveticaNeue-Bold", PANGO_WEIGHT_BOLD},
    {"HelveticaNeue-Light", PANGO_WEIGHT_LIGHT},
    {"HelveticaNeue-Medium", PANGO_WEIGHT_MEDIUM},
    {"Helvetica", PANGO_WEIGHT_NORMAL},
    {"Helvetica-Bold", PANGO_WEIGHT_BOLD},
    {systemFontName, PANGO_WEIGHT_NORMAL},
    {boldSystemFontName, PANGO_WEIGHT_BOLD},
};

// A size that is not a usable number falls back to the platform's default.
CGFloat usableSize(CGFloat size)
{
    return std::isfinite(size) && size > 0 ? size : 12;
}

} // namespace

RefPtr<UIFont> UIFont::shared(const std::string& name, const char* family, PangoWeight weight, CGFloat size)
{
    // Fonts never change, so one per name and size serves every caller, as
    // the platform's font cache does; sizes in use are few.
    constexpr size_t mostKept = 128;
    struct Fonts {
        std::mutex lock;
        std::map<std::pair<std::string, CGFloat>, RefPtr<UIFont>> bySize;
    };
    static constinit rt::ProcessWide<Fonts> kept;
    auto& fonts = kept.get();
    // Done before the key is built, since a NaN in it would break the map's ordering. Sizes 0, -3
    // and NaN all become 12 and share the entry of a real 12.
    size = usableSize(size);
    std::lock_guard guard(fonts.lock);
    auto& font = fonts.bySize[{name, size}];
    // Looking up a new key has just added an empty entry, so null here means a miss still to be
    // filled.
    if (!font) {
        if (fonts.bySize.size() > mostKept) {
            fonts.bySize.clear();
            return shared(name, family, weight, size);
        }
        font = make<UIFont>(name, family, weight, size);
    }
    return font;
}

UIFont::UIFont(std::string name, std::string family, PangoWeight weight, CGFloat pointSize)
    : m_name(std::move(name))
    , m_family(std::move(family))
    , m_weight(weight)
    , m_pointSize(pointSize)
    , m_description(pango_font_description_new())
{
    // Measuring and drawing use the installed family; m_family is only the name that familyName
    // reports.
    pango_font_description_set_family(m_description, installedFamily);
    pango_font_description_set_weight(m_description, weight);
    // Pango counts in 1/1024 of a unit, so size 17 is passed as 17408. An absolute size is not
    // scaled again by the font resolution.
    pango_font_description_set_absolute_size(m_description, pointSize * PANGO_SCALE);
    text::FontMetrics metrics = text::metricsFor(m_description);
    m_ascender = metrics.ascent;
    // Stored negative, which lineHeight relies on: an ascent of 15, a descent of 4 and no leading
    // give 15 - (-4) + 0 = 19.
    m_descender = -metrics.descent;
    m_leading = metrics.leading;
}

UIFont::~UIFont()
{
    pango_font_description_free(m_description);
}

RefPtr<UIFont> UIFont::systemFontOfSize(Class, CGFloat size)
{
    return shared(systemFontName, ".Helvetica Neue Interface", PANGO_WEIGHT_NORMAL, size);
}

RefPtr<UIFont> UIFont::boldSystemFontOfSize(Class, CGFloat size)
{
    return shared(boldSystemFontName, ".Helvetica Neue Interface", PANGO_WEIGHT_BOLD, size);
}

RefPtr<UIFont> UIFont::fontWithNameSize(Class, NSObject* name, CGFloat size)
{
    auto* string = dynamicDowncast<NSString>(name);
    if (!string)
        return nullptr;
    for (auto& font : namedFonts) {
        if (font.name == string->utf8()) {
            // The family follows from the start of the name: "HelveticaNeue-Light" reports
            // "Helvetica Neue" and "Helvetica-Bold" reports "Helvetica". The system names start
            // with a dot and are put right just below.
            const char* family = string->utf8().starts_with("HelveticaNeue") ? "Helvetica Neue" : "Helvetica";
            if (string->utf8().starts_with("."))
                family = ".Helvetica Neue Interface";
            return shared(string->utf8(), family, font.weight, size);
        }
    }
    return nullptr;
}

RefPtr<UIFont> UIFont::named(const char* name, CGFloat size)
{
    return fontWithNameSize(nullptr, NSString::create(name).get(), size);
}

RefPtr<NSString> UIFont::fontName() const
{
    return NSString::create(m_name);
}

RefPtr<NSString> UIFont::familyName() const
{
    return NSString::create(m_family);
}

RefPtr<UIFont> UIFont::fontWithSize(CGFloat size) const
{
    return shared(m_name, m_family.c_str(), m_weight, size);
}

bool UIFont::isEqual(const NSObject* other) const
{
    auto* font = dynamicDowncast<const UIFont>(other);
    return font && font->m_name == m_name && font->m_pointSize == m_pointSize;
}

size_t UIFont::hash() const
{
    return std::hash<std::string>()(m_name) ^ std::hash<double>()(m_pointSize);
}
