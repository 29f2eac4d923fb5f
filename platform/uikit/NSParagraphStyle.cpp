#include "NSParagraphStyle.h"

#include <functional>

VM_DEFINE_CLASS(NSParagraphStyle)

void NSParagraphStyle::registerClass(rt::ClassBuilder<NSParagraphStyle>& b)
{
    b.classMethod<&NSParagraphStyle::defaultParagraphStyle>("defaultParagraphStyle");
    b.method<&NSParagraphStyle::lineBreakMode>("lineBreakMode");
    b.method<&NSParagraphStyle::alignment>("alignment");
    b.method<&NSParagraphStyle::lineSpacing>("lineSpacing");
    b.method<&NSParagraphStyle::copy>("copy");
    b.method<&NSParagraphStyle::mutableCopy>("mutableCopy");
}

RefPtr<NSParagraphStyle> NSParagraphStyle::defaultParagraphStyle(Class)
{
    // The reference is given up to the static, so the shared style lives until the process ends.
    static NSParagraphStyle* shared = make<NSParagraphStyle>().leakRef();
    return shared;
}

RefPtr<NSParagraphStyle> NSParagraphStyle::copy() const
{
    auto style = make<NSParagraphStyle>();
    style->m_lineBreakMode = m_lineBreakMode;
    style->m_alignment = m_alignment;
    style->m_lineSpacing = m_lineSpacing;
    return style;
}

RefPtr<NSMutableParagraphStyle> NSParagraphStyle::mutableCopy() const
{
    auto style = NSMutableParagraphStyle::create();
    style->setLineBreakMode(m_lineBreakMode);
    style->setAlignment(m_alignment);
    style->setLineSpacing(m_lineSpacing);
    return style;
}

bool NSParagraphStyle::isEqual(const NSObject* other) const
{
    auto* style = dynamicDowncast<const NSParagraphStyle>(other);
    return style && style->m_lineBreakMode == m_lineBreakMode && style->m_alignment == m_alignment
        && style->m_lineSpacing == m_lineSpacing;
}

// Spacing is left out: styles differing just in it share a hash and isEqual tells them apart. Tail
// truncation (4) with centre (1) gives 1025. A mutable style's hash follows its setters, so it
// must stay unchanged while it serves as a key.
size_t NSParagraphStyle::hash() const
{
    return size_t(m_lineBreakMode) << 8 | size_t(m_alignment);
}

VM_DEFINE_CLASS(NSMutableParagraphStyle)

void NSMutableParagraphStyle::registerClass(rt::ClassBuilder<NSMutableParagraphStyle>& b)
{
    b.method<&NSMutableParagraphStyle::setLineBreakMode>("setLineBreakMode:");
    b.method<&NSMutableParagraphStyle::setAlignment>("setAlignment:");
    b.method<&NSMutableParagraphStyle::setLineSpacing>("setLineSpacing:");
}

Ref<NSMutableParagraphStyle> NSMutableParagraphStyle::create()
{
    return makeRef<NSMutableParagraphStyle>();
}
