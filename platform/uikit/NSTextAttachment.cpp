/*
 * Puts an image into text by giving one placeholder character an attribute that holds the
 * attachment. The attachment answers how much room it takes, from its own bounds or its image, and
 * a category offers the placeholder text as a class message.
 */
#include "NSTextAttachment.h"

#include <foundation/NSAttributedString.h>

#include "NSStringDrawing.h"

VM_DEFINE_CLASS(NSTextAttachment)

void NSTextAttachment::registerClass(rt::ClassBuilder<NSTextAttachment>& b)
{
    b.method<&NSTextAttachment::image>("image");
    b.method<&NSTextAttachment::setImage>("setImage:");
    b.method<&NSTextAttachment::bounds>("bounds");
    b.method<&NSTextAttachment::setBounds>("setBounds:");
}

Ref<NSTextAttachment> NSTextAttachment::create(UIImage* image)
{
    auto attachment = makeRef<NSTextAttachment>();
    attachment->m_image = image;
    return attachment;
}

CGRect NSTextAttachment::effectiveBounds() const
{
    // Both sides must be positive for the set bounds to count. Bounds of 20 by 0 with a 16 by 16
    // image give 16 by 16 at the origin, and the set origin is dropped too. Without an image the
    // result is empty.
    if (m_bounds.size.width > 0 && m_bounds.size.height > 0)
        return m_bounds;
    CGSize size = m_image ? m_image->size() : CGSizeZero;
    return CGRectMake(0, 0, size.width, size.height);
}

RefPtr<NSAttributedString> NSAttributedStringWithAttachment(NSTextAttachment* attachment)
{
    // A null attachment still gives the placeholder character, only without attributes.
    auto attributes
        = attachment ? RefPtr(NSDictionary::create({{NSAttachmentAttributeName, attachment}})) : nullptr;
    return NSAttributedString::create(NSString::create("\xEF\xBF\xBC").get(), attributes.get());
}

namespace {

RefPtr<NSAttributedString> attributedStringWithAttachment(Class, NSObject* attachment)
{
    return NSAttributedStringWithAttachment(dynamicDowncast<NSTextAttachment>(attachment));
}

[[maybe_unused]] const bool s_categoryAdded
    = rt::addCategory<NSAttributedString>([](rt::ClassBuilder<NSAttributedString>& b) {
          b.classMethod<&attributedStringWithAttachment>("attributedStringWithAttachment:");
      });

} // namespace
