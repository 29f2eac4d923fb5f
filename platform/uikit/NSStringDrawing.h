#pragma once

// Measuring and drawing strings, as the platform adds them to NSString and
// NSAttributedString: boundingRectWithSize:options:attributes:context:,
// sizeWithAttributes:, drawInRect:withAttributes: and drawAtPoint:withAttributes:
// on strings; boundingRectWithSize:options:context: and drawInRect: on
// attributed strings. Text without a font is Helvetica 12, without a colour
// black; drawing needs a current context.

#include <foundation/FoundationTypes.h>

#include "CGGeometry.h"

class NSAttributedString;
class NSDictionary;
class NSString;

enum NSStringDrawingOptions : NSInteger {
    NSStringDrawingUsesLineFragmentOrigin = 1 << 0,
    NSStringDrawingUsesFontLeading = 1 << 1,
    NSStringDrawingUsesDeviceMetrics = 1 << 3,
    NSStringDrawingTruncatesLastVisibleLine = 1 << 5,
};

// The attribute names, as the platform spells them.
extern NSString* const NSFontAttributeName; // "NSFont", a UIFont
extern NSString* const NSForegroundColorAttributeName; // "NSColor", a UIColor
extern NSString* const NSParagraphStyleAttributeName; // "NSParagraphStyle"
extern NSString* const NSKernAttributeName; // "NSKern", points added between characters
extern NSString* const NSBaselineOffsetAttributeName; // "NSBaselineOffset", points up
extern NSString* const NSAttachmentAttributeName; // "NSAttachment", an NSTextAttachment

// Without NSStringDrawingUsesLineFragmentOrigin the text is one line whose
// rectangle starts at the baseline (its y is minus the ascent); with it,
// lines wrap inside the width and the rectangle starts at the top.
CGRect NSAttributedStringBoundingRect(const NSAttributedString*, CGSize, NSInteger options);
CGRect NSStringBoundingRect(const NSString*, CGSize, NSInteger options, const NSDictionary* attributes);
CGSize NSStringSizeWithAttributes(const NSString*, const NSDictionary* attributes);
void NSAttributedStringDrawInRect(const NSAttributedString*, CGRect);
void NSStringDrawInRect(const NSString*, CGRect, const NSDictionary* attributes);
