#include "UILabel.h"

#include <foundation/NSAttributedString.h>
#include <runtime/MainThread.h>

#include <cfloat>
#include <cmath>

#include "NSStringDrawing.h"
#include "TextLayout.h"
#include "UIColor.h"
#include "UIFont.h"

VM_DEFINE_CLASS(UILabel)

void UILabel::registerClass(rt::ClassBuilder<UILabel>& b)
{
    b.method<&UILabel::initWithFrame>("initWithFrame:");
    b.method<&UILabel::text>("text");
    b.method<&UILabel::setText>("setText:");
    b.method<&UILabel::attributedText>("attributedText");
    b.method<&UILabel::setAttributedText>("setAttributedText:");
    b.method<&UILabel::font>("font");
    b.method<&UILabel::setFont>("setFont:");
    b.method<&UILabel::textColor>("textColor");
    b.method<&UILabel::setTextColor>("setTextColor:");
    b.method<&UILabel::textAlignment>("textAlignment");
    b.method<&UILabel::setTextAlignment>("setTextAlignment:");
    b.method<&UILabel::numberOfLines>("numberOfLines");
    b.method<&UILabel::setNumberOfLines>("setNumberOfLines:");
    b.method<&UILabel::lineBreakMode>("lineBreakMode");
    b.method<&UILabel::setLineBreakMode>("setLineBreakMode:");
    b.method<&UILabel::drawRect>("drawRect:");
    b.method<&UILabel::drawTextInRect>("drawTextInRect:");
    b.method<&UILabel::sizeThatFits>("sizeThatFits:");
    b.method<&UILabel::intrinsicContentSize>("intrinsicContentSize");
    b.method<&UILabel::description>("description");
}

RefPtr<NSObject> UILabel::initWithFrame(CGRect frame)
{
    rt::assertIsMainThread();
    auto self = msgSendSuper<RefPtr<NSObject>>(this, UIView::classObject(), "initWithFrame:"_sel, frame);
    if (!self)
        return nullptr;
    m_font = UIFont::systemFont(17);
    m_textColor = UIColor::blackColor(nullptr);
    // Labels are see-through and clip nothing unless asked.
    setOpaque(false);
    // A label is text to read: touches pass through it to what lies under it.
    setUserInteractionEnabled(false);
    return self;
}

RefPtr<NSString> UILabel::text() const
{
    return m_attributedText ? m_attributedText->string() : m_text;
}

void UILabel::setText(NSObject* text)
{
    rt::assertIsMainThread();
    m_text = dynamicDowncast<NSString>(text);
    m_attributedText = nullptr;
    setNeedsDisplay();
}

RefPtr<NSAttributedString> UILabel::attributedText() const
{
    if (m_attributedText)
        return m_attributedText;
    // Plain text is answered with the label's attributes applied. Without text the answer is nil,
    // whereas drawnText() would give an empty string.
    return m_text ? drawnText() : nullptr;
}

void UILabel::setAttributedText(NSObject* text)
{
    rt::assertIsMainThread();
    m_attributedText = dynamicDowncast<NSAttributedString>(text);
    m_text = nullptr;
    setNeedsDisplay();
}

void UILabel::setFont(NSObject* font)
{
    rt::assertIsMainThread();
    auto* given = dynamicDowncast<UIFont>(font);
    m_font = given ? RefPtr<UIFont>(given) : UIFont::systemFont(17);
    setNeedsDisplay();
}

void UILabel::setTextColor(NSObject* color)
{
    rt::assertIsMainThread();
    auto* given = dynamicDowncast<UIColor>(color);
    m_textColor = given ? RefPtr<UIColor>(given) : UIColor::blackColor(nullptr);
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSInteger alignment)
{
    rt::assertIsMainThread();
    m_textAlignment = alignment;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(NSInteger lines)
{
    rt::assertIsMainThread();
    // Negative counts become 0, which sets no line limit.
    m_numberOfLines = lines < 0 ? 0 : lines;
    setNeedsDisplay();
}

void UILabel::setLineBreakMode(NSInteger mode)
{
    rt::assertIsMainThread();
    m_lineBreakMode = mode;
    setNeedsDisplay();
}

RefPtr<NSAttributedString> UILabel::drawnText() const
{
    // An attributed text is used unchanged; the font, colour, alignment and break mode below apply
    // to plain text only.
    if (m_attributedText)
        return m_attributedText;
    auto style = NSMutableParagraphStyle::create();
    style->setAlignment(m_textAlignment);
    // One line wraps nothing: a wrapping mode clips it instead.
    NSInteger mode = m_lineBreakMode;
    // With numberOfLines 1, word wrapping becomes clipping; with 2 or 0 it stays, and truncating
    // modes are never changed.
    if (m_numberOfLines == 1 && (mode == NSLineBreakByWordWrapping || mode == NSLineBreakByCharWrapping))
        mode = NSLineBreakByClipping;
    style->setLineBreakMode(mode);
    auto attributes = NSDictionary::create({{NSFontAttributeName, m_font},
        {NSForegroundColorAttributeName, m_textColor}, {NSParagraphStyleAttributeName, style}});
    // Without text an empty string stands in, so callers always get an object. The temporary
    // string lives until the end of this statement, long enough for the call.
    return NSAttributedString::create(m_text ? m_text.get() : NSString::create({}).get(), attributes.get());
}

CGSize UILabel::textSize(CGSize limit) const
{
    auto string = drawnText();
    // Caps the height at the allowed lines. With two lines of 20 points, a limit of 100 becomes
    // 40, while a limit of 30 stays 30. For 0 lines the limit is left as given.
    if (m_numberOfLines > 0)
        limit.height = std::min(limit.height, m_numberOfLines * m_font->lineHeight());
    return NSAttributedStringBoundingRect(
        string.get(), limit, NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingTruncatesLastVisibleLine)
        .size;
}

void UILabel::drawRect(CGRect rect)
{
    // Sent as a message so that a subclass or hook replacing drawTextInRect: is used.
    msgSend(this, "drawTextInRect:"_sel, rect);
}

void UILabel::drawTextInRect(CGRect rect)
{
    rt::assertIsMainThread();
    auto string = drawnText();
    if (!string->length())
        return;
    CGSize size = textSize(rect.size);
    // Never taller than the rectangle, so the offset below cannot turn negative and overlong text
    // starts at the top. Text 20 high in a height of 50 is moved down by (50 - 20) / 2 = 15. The
    // full width is passed on, leaving horizontal alignment to the paragraph style.
    CGFloat height = std::min(size.height, rect.size.height);
    NSAttributedStringDrawInRect(string.get(),
        CGRectMake(rect.origin.x, rect.origin.y + (rect.size.height - height) / 2, rect.size.width, height));
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    // A side that is zero, negative or NaN counts as unlimited. A size of {100, 0} therefore asks
    // how high the text gets when wrapped at 100 points, still within numberOfLines.
    CGSize limit {size.width > 0 ? size.width : DBL_MAX, size.height > 0 ? size.height : DBL_MAX};
    return textSize(limit);
}

CGSize UILabel::intrinsicContentSize() const
{
    // No side is limited, so only numberOfLines can restrict the result.
    return textSize({DBL_MAX, DBL_MAX});
}

RefPtr<NSString> UILabel::description() const
{
    // The class name is read from the object, so a subclass shows its own. The bracket opened here
    // is closed in the last line, after the label's own fields.
    std::string text = std::string("<") + object_getClassName(this) + describedProperties();
    if (auto string = this->text())
        text += "; text = '" + string->utf8() + "'";
    text += "; font = " + m_font->name() + " " + UIViewFormatNumber(m_font->pointSize());
    return NSString::create(text + ">");
}
