#pragma once

// A view that draws one text: plain text with the label's font, colour,
// alignment and line-break mode, or an attributed text as it stands. The
// text is centred vertically in the bounds and takes at most numberOfLines
// lines (0: as many as fit). Setting either text replaces the other.

#include "NSParagraphStyle.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIView.h"

class NSAttributedString;

class UILabel : public UIView {
    VM_DECLARE_CLASS(UILabel, UIView)
public:
    RefPtr<NSObject> initWithFrame(CGRect);

    RefPtr<NSString> text() const;
    void setText(NSObject* text);
    RefPtr<NSAttributedString> attributedText() const;
    void setAttributedText(NSObject* text);
    RefPtr<UIFont> font() const { return m_font; }
    // Nil sets the default font (the system font of 17 points).
    void setFont(NSObject* font);
    RefPtr<UIColor> textColor() const { return m_textColor; }
    void setTextColor(NSObject* color);
    NSInteger textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSInteger alignment);
    NSInteger numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(NSInteger lines);
    NSInteger lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(NSInteger mode);

    void drawRect(CGRect);
    void drawTextInRect(CGRect);
    CGSize sizeThatFits(CGSize) const;
    CGSize intrinsicContentSize() const;
    RefPtr<NSString> description() const;

protected:
    UILabel() = default;

private:
    // The text to draw, with the label's attributes wherever it has none.
    RefPtr<NSAttributedString> drawnText() const;
    CGSize textSize(CGSize limit) const;

    RefPtr<NSString> m_text;
    RefPtr<NSAttributedString> m_attributedText;
    RefPtr<UIFont> m_font;
    RefPtr<UIColor> m_textColor;
    NSInteger m_textAlignment {NSTextAlignmentLeft};
    NSInteger m_numberOfLines {1};
    NSInteger m_lineBreakMode {NSLineBreakByTruncatingTail};
};
