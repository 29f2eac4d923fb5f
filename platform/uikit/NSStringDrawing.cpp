/*
 * Measures and draws strings by turning each request into a shared text layout. A plain string is
 * first joined with its attributes into an attributed string, so both kinds end in the same two
 * functions, one for bounds and one for drawing. Drawing also records the operation before it
 * paints into the current context. The small functions at the end adapt Objective-C messages to
 * these calls, and two static initialisers add them to the string classes.
 */
#include "NSStringDrawing.h"

#include <runtime/ClassBuilder.h>

#include <foundation/NSAttributedString.h>

#include "DrawingRecording.h"
#include "TextLayout.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIGraphics.h"

// leakRef gives up ownership, so the names are never released and the raw pointers stay valid
// until the process ends.
NSString* const NSFontAttributeName = NSString::create("NSFont").leakRef();
NSString* const NSForegroundColorAttributeName = NSString::create("NSColor").leakRef();
NSString* const NSParagraphStyleAttributeName = NSString::create("NSParagraphStyle").leakRef();
NSString* const NSKernAttributeName = NSString::create("NSKern").leakRef();
NSString* const NSBaselineOffsetAttributeName = NSString::create("NSBaselineOffset").leakRef();
NSString* const NSAttachmentAttributeName = NSString::create("NSAttachment").leakRef();

namespace {

RefPtr<NSAttributedString> attributed(const NSString* string, const NSDictionary* attributes)
{
    // The casts only drop const to fit the parameters of create; a null dictionary is passed on as
    // it is.
    return NSAttributedString::create(const_cast<NSString*>(string), const_cast<NSDictionary*>(attributes));
}

} // namespace

CGRect NSAttributedStringBoundingRect(const NSAttributedString* string, CGSize size, NSInteger options)
{
    if (!string)
        return CGRectZero;
    bool fromLineOrigin = options & NSStringDrawingUsesLineFragmentOrigin;
    // The last argument asks for a single line, so the absence of the line-origin option is what
    // turns wrapping off.
    auto layout = text::sharedLayout(
        *string, size.width, size.height, options & NSStringDrawingTruncatesLastVisibleLine, !fromLineOrigin);
    CGSize measured = layout->size(options & NSStringDrawingUsesFontLeading);
    // Text that measures no height also starts at zero, instead of being moved up by a baseline.
    if (fromLineOrigin || !measured.height)
        return CGRectMake(0, 0, measured.width, measured.height);
    // With a first baseline at 11 and a height of 14, the rectangle runs from y = -11 to y = 3,
    // which leaves 3 points below the baseline.
    return CGRectMake(0, -layout->firstBaseline(), measured.width, measured.height);
}

CGRect NSStringBoundingRect(
    const NSString* string, CGSize size, NSInteger options, const NSDictionary* attributes)
{
    return string ? NSAttributedStringBoundingRect(attributed(string, attributes).get(), size, options)
                  : CGRectZero;
}

CGSize NSStringSizeWithAttributes(const NSString* string, const NSDictionary* attributes)
{
    // The zero size sets no limit, since a layout takes a width or height that is not positive as
    // unbounded. Options of 0 ask for one line without the font's leading.
    return NSStringBoundingRect(string, CGSizeZero, 0, attributes).size;
}

void NSAttributedStringDrawInRect(const NSAttributedString* string, CGRect rect)
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    // Without a string or a context nothing is recorded either, so the recording holds only text
    // that was also sent to the layout for painting.
    if (!string || !context)
        return;
    // Wraps inside the rectangle's width and adds no ellipsis for the height; the height is
    // applied when the layout draws, by leaving out lines that do not fit.
    auto layout = text::sharedLayout(*string, rect.size.width, rect.size.height, false, false);
    auto& attributes = layout->attributes();
    DrawingOperation operation;
    operation.kind = DrawingOperation::Kind::Text;
    operation.rect = rect;
    operation.text = string->string()->utf8();
    // Font, colour and paragraph settings come from the text's first character, so text with mixed
    // attributes is recorded with those of its start.
    operation.fontName = attributes.font->name();
    operation.pointSize = attributes.font->pointSize();
    operation.color = attributes.color->components();
    operation.lineBreakMode = attributes.lineBreakMode;
    operation.alignment = attributes.alignment;
    recordDrawingOperation(std::move(operation));
    layout->draw(context, rect);
}

void NSStringDrawInRect(const NSString* string, CGRect rect, const NSDictionary* attributes)
{
    if (string)
        NSAttributedStringDrawInRect(attributed(string, attributes).get(), rect);
}

namespace {

CGRect stringBoundingRectMessage(
    NSString* self, SEL, CGSize size, NSInteger options, NSObject* attributes, NSObject*)
{
    // An argument that is not a dictionary becomes null here, and the text is then measured
    // without attributes.
    return NSStringBoundingRect(self, size, options, dynamicDowncast<NSDictionary>(attributes));
}

CGSize stringSizeMessage(NSString* self, SEL, NSObject* attributes)
{
    return NSStringSizeWithAttributes(self, dynamicDowncast<NSDictionary>(attributes));
}

void stringDrawInRectMessage(NSString* self, SEL, CGRect rect, NSObject* attributes)
{
    NSStringDrawInRect(self, rect, dynamicDowncast<NSDictionary>(attributes));
}

void stringDrawAtPointMessage(NSString* self, SEL, CGPoint point, NSObject* attributes)
{
    // The point becomes the top left corner of a rectangle of the measured size: 50 by 14 text at
    // (10, 20) is drawn in (10, 20, 50, 14).
    CGSize size = NSStringSizeWithAttributes(self, dynamicDowncast<NSDictionary>(attributes));
    NSStringDrawInRect(self, CGRectMake(point.x, point.y, size.width, size.height),
        dynamicDowncast<NSDictionary>(attributes));
}

CGRect attributedBoundingRectMessage(NSAttributedString* self, SEL, CGSize size, NSInteger options, NSObject*)
{
    return NSAttributedStringBoundingRect(self, size, options);
}

void attributedDrawInRectMessage(NSAttributedString* self, SEL, CGRect rect)
{
    NSAttributedStringDrawInRect(self, rect);
}

// Nothing needs to read the flag; initialising it is what adds the methods. Each function takes
// the receiver and the selector first, then one parameter for each colon in the name.
[[maybe_unused]] const bool s_categoryAdded = rt::addCategory<NSString>([](rt::ClassBuilder<NSString>& b) {
    b.implementation<&stringBoundingRectMessage>("boundingRectWithSize:options:attributes:context:");
    b.implementation<&stringSizeMessage>("sizeWithAttributes:");
    b.implementation<&stringDrawInRectMessage>("drawInRect:withAttributes:");
    b.implementation<&stringDrawAtPointMessage>("drawAtPoint:withAttributes:");
});
[[maybe_unused]] const bool s_attributedCategoryAdded
    = rt::addCategory<NSAttributedString>([](rt::ClassBuilder<NSAttributedString>& b) {
          b.implementation<&attributedBoundingRectMessage>("boundingRectWithSize:options:context:");
          b.implementation<&attributedDrawInRectMessage>("drawInRect:");
      });

} // namespace
