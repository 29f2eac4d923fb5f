#pragma once

// Fonts by the platform's names, drawn with the installed Liberation fonts:
// Helvetica Neue and the system font become Liberation Sans of the same
// weight. Sizes and metrics are in points and never rounded.

#include <runtime/ClassBuilder.h>

#include <pango/pango.h>

#include <string>

#include "CGGeometry.h"

class NSString;

class UIFont : public NSObject {
    VM_DECLARE_CLASS(UIFont, NSObject)
public:
    static RefPtr<UIFont> systemFontOfSize(Class, CGFloat size);
    static RefPtr<UIFont> boldSystemFontOfSize(Class, CGFloat size);
    // Nil for a name the platform does not have.
    static RefPtr<UIFont> fontWithNameSize(Class, NSObject* name, CGFloat size);

    static RefPtr<UIFont> systemFont(CGFloat size) { return systemFontOfSize(nullptr, size); }
    static RefPtr<UIFont> boldSystemFont(CGFloat size) { return boldSystemFontOfSize(nullptr, size); }
    static RefPtr<UIFont> named(const char* name, CGFloat size);

    RefPtr<NSString> fontName() const;
    RefPtr<NSString> familyName() const;
    CGFloat pointSize() const { return m_pointSize; }
    // Above the baseline (positive) and below it (negative), as the platform gives them.
    CGFloat ascender() const { return m_ascender; }
    CGFloat descender() const { return m_descender; }
    CGFloat leading() const { return m_leading; }
    CGFloat lineHeight() const { return m_ascender - m_descender + m_leading; }
    RefPtr<UIFont> fontWithSize(CGFloat size) const;

    const std::string& name() const { return m_name; }
    const PangoFontDescription* pangoDescription() const { return m_description; }

    bool isEqual(const NSObject*) const override;
    size_t hash() const override;

protected:
    UIFont() = default;
    UIFont(std::string name, std::string family, PangoWeight, CGFloat pointSize);
    ~UIFont() override;

private:
    static RefPtr<UIFont> shared(const std::string& name, const char* family, PangoWeight, CGFloat size);

    std::string m_name;
    std::string m_family;
    PangoWeight m_weight {PANGO_WEIGHT_NORMAL};
    CGFloat m_pointSize {0};
    CGFloat m_ascender {0};
    CGFloat m_descender {0};
    CGFloat m_leading {0};
    PangoFontDescription* m_description {nullptr};
};
