/*
 * Checks bitmap drawing by its pixels, along with colour components and the scale of images read
 * from files. The test picture has two unlike halves, so a copy drawn with or without a flip shows
 * which way up it came out. Contexts are opened with a size in points and a scale, become the
 * current context, and have to be ended again; the image must be taken before that. Files are read
 * through a simulated device.
 */
#include "support/ImagePixels.h"
#include "support/SimulatedDevice.h"

#include <foundation/NSData.h>
#include <foundation/NSString.h>
#include <system/DeviceDescription.h>
#include <uikit/UIColor.h>
#include <uikit/UIGraphics.h>
#include <uikit/UIImage.h>

#include <array>
#include <cmath>
#include <cstring>

namespace {

// A 4x4-point image at scale 2 whose top half is opaque blue and bottom half
// transparent.
RefPtr<UIImage> topHalfImage()
{
    // 4 points at scale 2 give 8 by 8 pixels. The false asks for a context that is not opaque, so
    // whatever is not painted stays transparent.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(4, 4), false, 2);
    CGContextRef context = UIGraphicsGetCurrentContext();
    auto blue = UIColor::create(0, 0, 1, 1);
    CGContextSetFillColorWithColor(context, blue->CGColor());
    // Two points down is four pixels: rows 0 to 3 turn blue and rows 4 to 7 stay empty.
    CGContextFillRect(context, CGRectMake(0, 0, 4, 2));
    // Taken while the context is still open, since ending it removes it as the current one.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// Copies an image into a new context of the same size in points, at scale 2, either as the context
// stands or with its y axis turned over.
RefPtr<UIImage> redraw(const UIImage& source, bool flip)
{
    CGSize size = source.size();
    UIGraphicsBeginImageContextWithOptions(size, false, 2);
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (flip) {
        // Together these two steps map y to height - y: with a height of 4, y = 0 lands on 4 and y
        // = 4 on 0. The translation must come first; otherwise it would be turned over too and
        // move the picture out of the context.
        CGContextTranslateCTM(context, 0, size.height);
        CGContextScaleCTM(context, 1, -1);
    }
    CGContextDrawImage(context, CGRectMake(0, 0, size.width, size.height), source.CGImage());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// Alpha is in the highest byte, followed by red, green and blue.
constexpr uint32_t opaqueBlue = 0xFF0000FF;
constexpr uint32_t opaqueGreen = 0xFF00FF00;

} // namespace

TEST(Drawing, ContextGivesImageOfSizeAndScale)
{
    auto image = topHalfImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(4, 4));
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(CGImageGetWidth(image->CGImage()), 8u);
    // The samples lie on both sides of the edge: row 3 is the last blue one and row 4 the first
    // empty one.
    EXPECT_EQ(pixel(*image, 7, 3), opaqueBlue);
    EXPECT_EQ(pixel(*image, 0, 4), 0u);
    // The helper has ended the context it began, so none is left current.
    EXPECT_FALSE(UIGraphicsGetCurrentContext());
}

TEST(Drawing, DrawImageIsUprightOnlyInAFlippedContext)
{
    auto source = topHalfImage();
    auto upright = redraw(*source, true);
    auto mirrored = redraw(*source, false);
    // Row 1 belongs to the top half and row 6 to the bottom half. The unflipped copy has them
    // exchanged, because CGContextDrawImage puts an image's first row at the high end of y.
    EXPECT_EQ(pixel(*upright, 2, 1), opaqueBlue);
    EXPECT_EQ(pixel(*upright, 2, 6), 0u);
    EXPECT_EQ(pixel(*mirrored, 2, 1), 0u);
    EXPECT_EQ(pixel(*mirrored, 2, 6), opaqueBlue);
}

TEST(Drawing, SourceInPaintsOnlyWhereTheImageHasCoverage)
{
    auto source = topHalfImage();
    UIGraphicsBeginImageContextWithOptions(source->size(), false, 2);
    CGContextRef context = UIGraphicsGetCurrentContext();
    auto green = UIColor::create(0, 1, 0, 1);
    CGContextSetFillColorWithColor(context, green->CGColor());
    // Turns the y axis over so that the image comes out upright, with its blue half on top.
    CGContextTranslateCTM(context, 0, 4);
    CGContextScaleCTM(context, 1, -1);
    // On an empty context there is no colour to burn into, so the image arrives as it is, with its
    // coverage.
    CGContextSetBlendMode(context, kCGBlendModeColorBurn);
    CGContextDrawImage(context, CGRectMake(0, 0, 4, 4), source->CGImage());
    // From here a fill keeps its colour only in proportion to the alpha already there: full green
    // over the blue half, nothing over the transparent half. The blue itself is replaced.
    CGContextSetBlendMode(context, kCGBlendModeSourceIn);
    // The path covers the whole context, so the image's alpha alone decides where green shows.
    CGContextAddRect(context, CGRectMake(0, 0, 4, 4));
    CGContextFillPath(context);
    auto tinted = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();

    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixel(*tinted, x, y), y < 4 ? opaqueGreen : 0u) << x << "," << y;
    }
}

TEST(Drawing, BadInputDrawsNothing)
{
    // A zero, a negative, a not-a-number and an enormous width: none of them yields a current
    // context.
    for (CGSize size : {CGSizeMake(0, 4), CGSizeMake(-1, 4), CGSizeMake(NAN, 4), CGSizeMake(1e9, 1)}) {
        UIGraphicsBeginImageContextWithOptions(size, false, 2);
        EXPECT_FALSE(UIGraphicsGetCurrentContext());
    }
    // Without a context there is no image. The calls after it, with null arguments, have to return
    // without drawing.
    EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
    UIGraphicsEndImageContext();
    CGContextFillRect(nullptr, CGRectMake(0, 0, 1, 1));
    CGContextDrawImage(nullptr, CGRectMake(0, 0, 1, 1), nullptr);
    EXPECT_FALSE(UIImagePNGRepresentation(nullptr));
}

TEST(Colors, ComponentsAreReadableAndBounded)
{
    struct Case {
        const char* selector;
        CGColor expected;
    };
    const Case cases[] = {
        {"whiteColor", {1, 1, 1, 1}},
        {"blackColor", {0, 0, 0, 1}},
        {"redColor", {1, 0, 0, 1}},
        {"clearColor", {0, 0, 0, 0}},
    };
    for (auto& c : cases) {
        // The name comes from the table at run time, so it is registered by function instead of
        // being written as a selector literal.
        auto color = msgSend<RefPtr<UIColor>>(UIColor::classObject(), sel_registerName(c.selector));
        CGFloat r, g, b, a;
        ASSERT_TRUE(msgSend<bool>(color, "getRed:green:blue:alpha:"_sel, &r, &g, &b, &a));
        EXPECT_EQ((std::array {r, g, b, a}),
            (std::array {c.expected.red, c.expected.green, c.expected.blue, c.expected.alpha}))
            << c.selector;
    }
    // Each component is brought into the range 0 to 1: 2.0 becomes 1, -1.0 becomes 0 and a
    // not-a-number becomes 0, while 0.5 stays as it is.
    auto odd = msgSend<RefPtr<UIColor>>(
        UIColor::classObject(), "colorWithRed:green:blue:alpha:"_sel, 2.0, -1.0, double(NAN), 0.5);
    EXPECT_EQ(odd->components().red, 1);
    EXPECT_EQ(odd->components().green, 0);
    EXPECT_EQ(odd->components().blue, 0);
    EXPECT_EQ(odd->components().alpha, 0.5);
}

// Needs a simulated device because its images are read from paths in that device's file system.
class ImageFileTest : public testing::Test {
protected:
    SimulatedDevice device;
};

TEST_F(ImageFileTest, ScaleComesFromTheFileName)
{
    // The same 8 by 8 pixel picture is stored under three names, so a difference in scale can come
    // only from the name.
    auto png = topHalfImage()->pngData();
    ASSERT_TRUE(png);
    std::string bytes(png->begin(), png->end());
    for (auto [name, scale] :
        {std::pair {"i.png", 1.0}, std::pair {"i@2x.png", 2.0}, std::pair {"i@3x.png", 3.0}}) {
        device.writeRaw(std::string("/img/") + name, bytes);
        auto image = msgSend<RefPtr<UIImage>>(UIImage::classObject(), "imageWithContentsOfFile:"_sel,
            NSString::create(std::string("/img/") + name).get());
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(msgSend<CGFloat>(image, "scale"_sel), scale);
        // The size in points is pixels divided by scale: 8, 4 and 8/3.
        EXPECT_EQ(msgSend<CGSize>(image, "size"_sel), CGSizeMake(8 / scale, 8 / scale));
        EXPECT_EQ(pixel(*image, 1, 1), opaqueBlue);
    }
    // Content that is no PNG, an absent file, a directory and a path leading above the root all
    // give null.
    device.writeRaw("/img/bad.png", "not a png");
    for (const char* path : {"/img/bad.png", "/img/missing.png", "/img", "/../outside.png"})
        EXPECT_FALSE(msgSend<RefPtr<UIImage>>(
            UIImage::classObject(), "imageWithContentsOfFile:"_sel, NSString::create(path).get()))
            << path;
}
