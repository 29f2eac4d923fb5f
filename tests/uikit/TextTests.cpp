/*
 * Measures and draws strings with attributes and checks the rectangles against the font's own
 * metrics, so few expectations depend on the exact width of a glyph. Small helpers build the
 * attribute dictionaries and call the measuring method through the runtime. Drawing is checked in
 * two ways: a recording tells which operations were issued, and a scan of the image tells where
 * pixels were really painted. Drawing needs a current image context, which each test opens and
 * closes itself.
 */
#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include <foundation/NSAttributedString.h>
#include <foundation/NSNumber.h>
#include <uikit/DrawingRecording.h>
#include <uikit/NSParagraphStyle.h>
#include <uikit/NSStringDrawing.h>
#include <uikit/NSTextAttachment.h>
#include <uikit/UIColor.h>
#include <uikit/UIFont.h>
#include <uikit/UIGraphics.h>
#include <uikit/UIImage.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

class TextTest : public testing::Test {
protected:
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};
};

RefPtr<NSString> string(const char* text)
{
    return NSString::create(text);
}

// Without a style the key is left out altogether, so the text is laid out with the default
// paragraph settings.
RefPtr<NSDictionary> attributes(RefPtr<UIFont> font, RefPtr<NSParagraphStyle> style = nullptr)
{
    NSDictionary::Entries entries {{NSFontAttributeName, font}};
    if (style)
        entries.push_back({NSParagraphStyleAttributeName, style});
    return NSDictionary::create(std::move(entries));
}

// Callers pass DBL_MAX for a side that should not limit the text.
CGRect measure(const char* text, CGSize size, NSInteger options, NSDictionary* attributes)
{
    return msgSend<CGRect>(string(text), "boundingRectWithSize:options:attributes:context:"_sel, size,
        options, attributes, nullptr);
}

constexpr NSInteger fromOrigin = NSStringDrawingUsesLineFragmentOrigin;

TEST_F(TextTest, FontsByThePlatformsNames)
{
    struct Case {
        const char* name;
        bool exists;
    };
    const Case cases[] = {{"HelveticaNeue", true}, {"HelveticaNeue-Bold", true},
        {"HelveticaNeue-Light", true}, {"Zapfino-Nonexistent", false}};
    for (auto& c : cases) {
        auto font = msgSend<RefPtr<UIFont>>(
            UIFont::classObject(), "fontWithName:size:"_sel, string(c.name).get(), 14.0);
        // An unknown name must give no font at all, not a substitute.
        ASSERT_EQ(bool(font), c.exists) << c.name;
        if (!font)
            continue;
        EXPECT_EQ(msgSend<RefPtr<NSString>>(font, "fontName"_sel)->utf8(), c.name);
        EXPECT_EQ(msgSend<CGFloat>(font, "pointSize"_sel), 14);
        // The descender is negative, so subtracting it adds the depth below the baseline. The
        // bounds that follow allow heights between 14 and 18.2 points.
        EXPECT_DOUBLE_EQ(font->lineHeight(), font->ascender() - font->descender() + font->leading());
        EXPECT_GT(font->lineHeight(), 14);
        EXPECT_LT(font->lineHeight(), 14 * 1.3);
    }
    auto regular = UIFont::systemFont(17);
    auto bold = msgSend<RefPtr<UIFont>>(UIFont::classObject(), "boldSystemFontOfSize:"_sel, 17.0);
    EXPECT_NE(bold->name(), regular->name());
    // Different widths show that another face is really used, not just another name reported.
    EXPECT_GT(measure("Bold words", {DBL_MAX, DBL_MAX}, fromOrigin, attributes(bold).get()).size.width,
        measure("Bold words", {DBL_MAX, DBL_MAX}, fromOrigin, attributes(regular).get()).size.width);
}

TEST_F(TextTest, BoundingRectanglesFollowTheOptions)
{
    auto font = UIFont::systemFont(17);
    auto plain = attributes(font);
    const char* text = "Johnny Appleseed called twice today";
    CGRect oneLine = measure(text, {DBL_MAX, DBL_MAX}, fromOrigin, plain.get());
    EXPECT_EQ(oneLine.origin, CGPointZero);
    EXPECT_NE(oneLine.size.width, std::round(oneLine.size.width)) << "not rounded";
    // The leading is left out, since the options above do not ask for it.
    double lineHeight = font->ascender() - font->descender();
    EXPECT_NEAR(oneLine.size.height, lineHeight, 0.01);

    // Wrapped into a third of the width: more lines, each no wider.
    CGRect wrapped = measure(text, {oneLine.size.width / 3, DBL_MAX}, fromOrigin, plain.get());
    EXPECT_LE(wrapped.size.width, oneLine.size.width / 3);
    // The number of lines is not reported, so it is worked out from the height. Text cut to a
    // third of its width needs at least three lines, and the height must be a whole multiple of
    // the line height.
    int lines = int(std::lround(wrapped.size.height / lineHeight));
    EXPECT_GE(lines, 3);
    EXPECT_NEAR(wrapped.size.height, lines * lineHeight, 0.01);

    // The font's leading below every line.
    CGRect led = measure(
        text, {oneLine.size.width / 3, DBL_MAX}, fromOrigin | NSStringDrawingUsesFontLeading, plain.get());
    // The same wrapping is expected as before, so the two heights differ by one leading for each
    // line.
    EXPECT_NEAR(led.size.height, wrapped.size.height + lines * font->leading(), 0.01);

    // Truncating the last visible line stops at the height.
    CGRect cut = measure(text, {oneLine.size.width / 3, lineHeight * 1.5},
        fromOrigin | NSStringDrawingTruncatesLastVisibleLine, plain.get());
    // Room for one and a half lines holds one whole line, and the half is not counted.
    EXPECT_NEAR(cut.size.height, lineHeight, 0.01);

    // Without the line-fragment origin: one line, from the baseline.
    CGRect baseline = measure(text, {20, 20}, 0, plain.get());
    // The 20-point limits do not wrap the text here: the width is that of the unlimited line. The
    // origin is negative because the rectangle begins above the baseline.
    EXPECT_EQ(baseline.size.width, oneLine.size.width);
    EXPECT_LT(baseline.origin.y, 0);

    // Truncation modes keep one line inside the width.
    auto style = NSMutableParagraphStyle::create();
    style->setLineBreakMode(NSLineBreakByTruncatingMiddle);
    // The same text wrapped when it had too little width; with a truncating mode it stays one line
    // high.
    CGRect middle = measure(text, {100, DBL_MAX}, fromOrigin, attributes(font, style).get());
    EXPECT_LE(middle.size.width, 100);
    EXPECT_NEAR(middle.size.height, lineHeight, 0.01);

    EXPECT_EQ(measure("", {100, 100}, fromOrigin, plain.get()), CGRectZero);
    EXPECT_EQ(msgSend<CGRect>(string("x"), "boundingRectWithSize:options:attributes:context:"_sel,
                  CGSizeMake(100, 100), fromOrigin, nullptr, nullptr)
                  .size.height,
        measure("x", {100, 100}, fromOrigin, attributes(UIFont::named("Helvetica", 12)).get()).size.height)
        << "Helvetica 12 without attributes";
}

TEST_F(TextTest, KerningBaselineAndAttachmentsTakeTheirRoom)
{
    auto font = UIFont::systemFont(14);
    auto text = NSMutableAttributedString::create(string("abcd").get(), attributes(font).get());
    // Taken before the kerning is added, since the string is changed in place.
    double plainWidth = NSAttributedStringBoundingRect(text.get(), {DBL_MAX, DBL_MAX}, fromOrigin).size.width;

    msgSend(text, "addAttribute:value:range:"_sel, NSKernAttributeName, NSNumber::create(2.0).get(),
        NSMakeRange(0, 4));
    // Between the four characters.
    EXPECT_NEAR(NSAttributedStringBoundingRect(text.get(), {DBL_MAX, DBL_MAX}, fromOrigin).size.width,
        plainWidth + 6, 0.01);

    // Nothing is drawn into this context. Only the size of the image, 30 by 20 points, matters
    // below.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(30, 20), false, 1);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    auto attachment = NSTextAttachment::create(image.get());
    auto withImage = NSMutableAttributedString::create(string("ab").get(), attributes(font).get());
    // The attachment needs a character to carry it, so this string consists of that one
    // placeholder. It has the font as well, to match the text it is appended to.
    auto imageText = NSAttributedString::create(string("\xEF\xBF\xBC").get(),
        NSDictionary::create({{NSAttachmentAttributeName, attachment}, {NSFontAttributeName, font}}).get());
    // Measured before the append, which changes the string; the difference must be the image's
    // width of 30.
    double before
        = NSAttributedStringBoundingRect(withImage.get(), {DBL_MAX, DBL_MAX}, fromOrigin).size.width;
    withImage->appendAttributedString(imageText.get());
    EXPECT_NEAR(NSAttributedStringBoundingRect(withImage.get(), {DBL_MAX, DBL_MAX}, fromOrigin).size.width,
        before + 30, 0.01);

    UIGraphicsBeginImageContextWithOptions(CGSizeMake(100, 40), false, 1);
    DrawingRecording recording;
    NSAttributedStringDrawInRect(withImage.get(), CGRectMake(0, 0, 100, 40));
    auto images = recording.operationsOf(DrawingOperation::Kind::Image);
    UIGraphicsEndImageContext();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image, image);
    // The image starts where "ab" ends.
    EXPECT_NEAR(images[0].rect.origin.x, before, 0.01);
    EXPECT_EQ(images[0].rect.size, CGSizeMake(30, 20));
    // Measured without the line-fragment origin, the rectangle starts above the baseline at a
    // negative y. Times -1, that is the distance from the top of the line to the baseline, which
    // is where the bottom of the 20-point image must lie.
    EXPECT_NEAR(images[0].rect.origin.y + 20,
        NSAttributedStringBoundingRect(withImage.get(), {DBL_MAX, DBL_MAX}, 0).origin.y * -1, 0.01)
        << "sits on the baseline";

    auto raised = NSMutableAttributedString::create(string("x").get(), attributes(font).get());
    msgSend(raised, "addAttribute:value:range:"_sel, NSBaselineOffsetAttributeName,
        NSNumber::create(5.0).get(), NSMakeRange(0, 1));
    // The kerned "abcd" serves for comparison: it has the same font, and kerning changes its width
    // but not its height.
    EXPECT_GT(NSAttributedStringBoundingRect(raised.get(), {DBL_MAX, DBL_MAX}, fromOrigin).size.height,
        NSAttributedStringBoundingRect(text.get(), {DBL_MAX, DBL_MAX}, fromOrigin).size.height);
}

TEST_F(TextTest, AttributeRunsSplitAndMerge)
{
    auto text = NSMutableAttributedString::create(string("hello world").get());
    auto red = UIColor::redColor(nullptr);
    // The range runs past the end of the 11 characters and is cut to the 5 that exist, which
    // leaves one run without colour and one with it.
    text->addAttributeValueRange(NSForegroundColorAttributeName, red.get(), NSMakeRange(6, 100));
    ASSERT_EQ(text->runs().size(), 2u);
    EXPECT_EQ(text->runs()[1].range, NSMakeRange(6, 5));
    // The first run now has the same attributes as its neighbour, so the two become one.
    text->addAttributeValueRange(NSForegroundColorAttributeName, red.get(), NSMakeRange(0, 6));
    ASSERT_EQ(text->runs().size(), 1u);
    // This range lies wholly beyond the text and must change nothing, as the effective range of 0
    // to 11 below shows.
    text->addAttributeValueRange(NSForegroundColorAttributeName, red.get(), NSMakeRange(50, 1));
    NSRange range;
    EXPECT_EQ(
        msgSend<RefPtr<NSDictionary>>(text, "attributesAtIndex:effectiveRange:"_sel, NSUInteger(3), &range)
            ->get<UIColor>("NSColor"),
        red);
    EXPECT_EQ(range, NSMakeRange(0, 11));
    // Index 11 is one past the last character, so there are no attributes to return.
    EXPECT_EQ(text->attributesAtIndexEffectiveRange(11, nullptr), nullptr);
}

// The columns of the image in which some pixel is painted.
std::pair<int, int> paintedColumns(const UIImage& image)
{
    cairo_surface_t* surface = image.CGImage()->surface();
    // Drawing that cairo still holds back must reach the memory before the pixels are read.
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    // If no pixel is painted, these values remain and first is greater than last, which the caller
    // tests for.
    int first = width, last = -1;
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes and can exceed the width of the pixels, so the row is found by
        // bytes before the cast.
        auto* row = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
        for (int x = 0; x < width; ++x) {
            // The top byte is the alpha in cairo's 32-bit format, so a faint edge pixel counts as
            // painted too.
            if (row[x] >> 24) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST_F(TextTest, DrawingIsRecordedAndPaintsInsideTheRectangle)
{
    struct Case {
        NSInteger alignment;
        bool paintsLeftHalf;
        bool paintsRightHalf;
    };
    const Case cases[] = {{NSTextAlignmentLeft, true, false}, {NSTextAlignmentRight, false, true}};
    for (auto& c : cases) {
        auto style = NSMutableParagraphStyle::create();
        style->setAlignment(c.alignment);
        style->setLineBreakMode(NSLineBreakByTruncatingTail);
        auto font = UIFont::named("HelveticaNeue", 14);
        auto color = UIColor::create(0.8, 0.2, 0.2, 1);
        auto drawn = NSDictionary::create({{NSFontAttributeName, font},
            {NSParagraphStyleAttributeName, style}, {NSForegroundColorAttributeName, color}});

        // At scale 2 the 200 points become 400 pixel columns, so the middle lies at column 200.
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(200, 20), false, 2);
        DrawingRecording recording;
        msgSend(string("9:41"), "drawInRect:withAttributes:"_sel, CGRectMake(0, 0, 200, 20), drawn.get());
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();

        ASSERT_EQ(recording.operations().size(), 1u);
        auto& text = recording.operations()[0];
        EXPECT_EQ(text.kind, DrawingOperation::Kind::Text);
        EXPECT_EQ(text.text, "9:41");
        // The recording keeps the rectangle that was passed in, not the smaller area the glyphs
        // cover. Where they landed is checked from the pixels.
        EXPECT_EQ(text.rect, CGRectMake(0, 0, 200, 20));
        EXPECT_EQ(text.fontName, "HelveticaNeue");
        EXPECT_EQ(text.pointSize, 14);
        EXPECT_EQ(text.color.red, 0.8);
        EXPECT_EQ(text.lineBreakMode, NSLineBreakByTruncatingTail);
        EXPECT_EQ(text.alignment, c.alignment);

        auto [first, last] = paintedColumns(*image);
        ASSERT_LE(first, last) << "something is painted";
        // Left-aligned text must begin and end below column 200; right-aligned text must begin and
        // end at or above it.
        EXPECT_EQ(first < 200, c.paintsLeftHalf);
        EXPECT_EQ(last >= 200, c.paintsRightHalf);
    }

    // Without a context nothing is drawn or recorded.
    DrawingRecording recording;
    // The contexts opened in the loop are all closed by now, so there is nowhere to draw.
    NSStringDrawInRect(string("x").get(), CGRectMake(0, 0, 10, 10), nullptr);
    EXPECT_TRUE(recording.operations().empty());
}

} // namespace
