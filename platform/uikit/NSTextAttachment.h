#pragma once

// An image that stands in a line of text. Its bounds are relative to the
// baseline (y grows upwards); empty bounds mean the image's own size, sitting
// on the baseline.

#include <runtime/ClassBuilder.h>

#include "CGGeometry.h"
#include "UIImage.h"

class NSAttributedString;

class NSTextAttachment : public NSObject {
    VM_DECLARE_CLASS(NSTextAttachment, NSObject)
public:
    static Ref<NSTextAttachment> create(UIImage* = nullptr);

    RefPtr<UIImage> image() const { return m_image; }
    void setImage(UIImage* image) { m_image = image; }
    CGRect bounds() const { return m_bounds; }
    void setBounds(CGRect bounds) { m_bounds = bounds; }
    // The bounds the attachment takes in a line.
    CGRect effectiveBounds() const;

protected:
    NSTextAttachment() = default;

private:
    RefPtr<UIImage> m_image;
    CGRect m_bounds {};
};

// The one-character text (U+FFFC) that shows the attachment, as the class
// message attributedStringWithAttachment: of NSAttributedString gives it.
RefPtr<NSAttributedString> NSAttributedStringWithAttachment(NSTextAttachment*);
