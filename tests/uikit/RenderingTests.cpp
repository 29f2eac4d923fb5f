/*
 * Renders view trees to images, PNG files and bitmaps supplied by the caller, and checks the
 * result in two ways. A DrawingRecording that exists during the rendering lists the operations
 * with their view class and rectangle, while sampled pixels show where they landed after moving
 * and clipping. Views are laid out in points, and the simulated phone's scale of 2 turns these
 * into pixels. One view class is built at run time, so its drawRect: is reached through the
 * runtime.
 */
#include "support/ImagePixels.h"
#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include <foundation/NSString.h>
#include <uikit/DrawingRecording.h>
#include <uikit/NSStringDrawing.h>
#include <uikit/UIColor+Drawing.h>
#include <uikit/UIColor.h>
#include <uikit/UIGraphics.h>
#include <uikit/UIImage.h>
#include <uikit/UILabel.h>
#include <uikit/UIViewRendering.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class RenderingTest : public testing::Test {
protected:
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};
};

// A view class made at run time whose drawRect: fills a square in the
// current colour and writes a word, in its own coordinates.
Class squareViewClass()
{
    // The static makes the class once per process, however many views and tests ask for it. A
    // second pair of the same name could not be allocated.
    static Class cls = [] {
        Class made = objc_allocateClassPair(UIView::classObject(), "SquareView", 0);
        // The plus sign turns the lambda, which captures nothing, into the plain function pointer
        // the runtime takes. The type string says: returns void, takes the object, the selector
        // and a CGRect of four doubles.
        class_addMethod(
            made, sel_registerName("drawRect:"),
            +[](UIView*, SEL, CGRect) {
                // Makes blue the current colour, which the fill on the next line then uses without
                // naming it.
                msgSend(UIColor::create(0, 0, 1, 1), "set"_sel);
                CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 4, 4));
                NSStringDrawInRect(NSString::create("square").get(), CGRectMake(1, 2, 30, 10), nullptr);
            },
            "v@:{CGRect={CGPoint=dd}{CGSize=dd}}");
        objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

RefPtr<UIView> squareView(CGRect frame)
{
    auto view = msgSend<RefPtr<NSObject>>(squareViewClass(), "alloc"_sel);
    return dynamicDowncast<UIView>(msgSend<RefPtr<NSObject>>(view, "initWithFrame:"_sel, frame));
}

TEST_F(RenderingTest, TreeIsDrawnBackToFrontInEachViewsCoordinates)
{
    auto root = makeView(CGRectMake(50, 50, 40, 30));
    root->setBackgroundColor(UIColor::whiteColor(nullptr).get());
    auto square = squareView(CGRectMake(10, 5, 20, 20));
    auto hidden = squareView(CGRectMake(0, 0, 40, 30));
    // It is as large as the root, so if it were drawn it would add a text operation to the list.
    hidden->setHidden(true);
    auto clipped = makeView(CGRectMake(0, 20, 40, 10));
    clipped->setClipsToBounds(true);
    // Starts 5 points down in a parent that lies at y = 20, so it covers the root from y = 25.
    // Being 40 high, it would run on to 65, but the parent's clipping ends it at 30.
    auto overflowing = makeView(CGRectMake(0, 5, 40, 40));
    overflowing->setBackgroundColor(UIColor::redColor(nullptr).get());
    root->addSubview(square.get());
    root->addSubview(hidden.get());
    root->addSubview(clipped.get());
    clipped->addSubview(overflowing.get());

    // Must exist before the rendering, since it collects what is drawn while it lives.
    DrawingRecording recording;
    auto image = UIViewRenderImage(root.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(40, 30));
    EXPECT_EQ(image->scale(), 2) << "the screen's scale";
    EXPECT_FALSE(square->needsDisplay());

    auto& ops = recording.operations();
    // The root's background, the square's word and the overflowing view's background. The square's
    // own CGContextFillRect is not listed, and the clipping view has no background to fill.
    ASSERT_EQ(ops.size(), 3u) << "the hidden view drew nothing";
    EXPECT_EQ(ops[0].kind, DrawingOperation::Kind::Fill);
    EXPECT_EQ(ops[0].rect, CGRectMake(0, 0, 40, 30));
    EXPECT_EQ(ops[1].kind, DrawingOperation::Kind::Text);
    EXPECT_EQ(ops[1].viewClass, "SquareView");
    EXPECT_EQ(ops[1].rect, CGRectMake(1, 2, 30, 10)) << "in the view's own coordinates";
    EXPECT_EQ(ops[2].kind, DrawingOperation::Kind::Fill);
    EXPECT_EQ(ops[2].viewClass, "UIView");

    constexpr uint32_t white = 0xFFFFFFFF, blue = 0xFF0000FF, red = 0xFFFF0000;
    // The square fills x 10 to 14 and y 5 to 9 in root points. The sample at (11, 6) is pixel (22,
    // 12), one point above the box of the word, so no letter can cover it.
    EXPECT_EQ(pixel(*image, 2 * 11, 2 * 6), blue) << "the square, moved by its frame";
    EXPECT_EQ(pixel(*image, 2 * 5, 2 * 5), white);
    EXPECT_EQ(pixel(*image, 2 * 5, 2 * 26), red);
    EXPECT_EQ(pixel(*image, 2 * 5, 2 * 22), white) << "above the overflowing view's frame";

    square->setNeedsDisplay();
    EXPECT_TRUE(square->needsDisplay());
}

TEST_F(RenderingTest, LabelsDrawTheirTextCentredVertically)
{
    auto label = makeView<UILabel>(CGRectMake(0, 0, 90, 15));
    msgSend(label, "setText:"_sel, NSString::create("10:15 AM").get());
    msgSend(label, "setFont:"_sel, UIFont::named("HelveticaNeue", 12).get());
    msgSend(label, "setTextAlignment:"_sel, NSInteger(NSTextAlignmentRight));

    DrawingRecording recording;
    ASSERT_TRUE(UIViewRenderImage(label.get()));
    // The label has no background colour, so its text is the only operation.
    ASSERT_EQ(recording.operations().size(), 1u);
    auto& text = recording.operations()[0];
    EXPECT_EQ(text.text, "10:15 AM");
    EXPECT_EQ(text.alignment, NSTextAlignmentRight);
    EXPECT_EQ(text.fontName, "HelveticaNeue");
    // The descender is negative, as it lies below the baseline, so subtracting it adds its depth
    // to the ascender and gives the line's full height.
    double height
        = UIFont::named("HelveticaNeue", 12)->ascender() - UIFont::named("HelveticaNeue", 12)->descender();
    EXPECT_NEAR(text.rect.origin.y, (15 - height) / 2, 0.001);
    // The rectangle keeps the label's full width; alignment to the right is passed on beside it
    // and does not narrow it.
    EXPECT_EQ(text.rect.size.width, 90);
}

TEST_F(RenderingTest, WritesAPNGAtTheScreensScale)
{
    auto view = makeView(CGRectMake(0, 0, 12, 8));
    view->setBackgroundColor(UIColorLightGray().get());
    // Gives the host path behind a path on the device, so that the file can be read with ordinary
    // streams. Its directory is created first, because the writer does not create one, as the last
    // check shows.
    auto path = device.real("/tmp/view.png");
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(UIViewWritePNG(view.get(), path.string()));
    std::ifstream file(path, std::ios::binary);
    // Enough for the 8-byte signature, the length and type of the first chunk at 4 bytes each, and
    // the width and height, which start at bytes 16 and 20.
    std::string header(24, '\0');
    file.read(header.data(), 24);
    EXPECT_EQ(header.substr(1, 3), "PNG");
    // PNG stores numbers with the highest byte first: 00 00 00 18 is 24. Each char passes through
    // uint8_t, so a byte above 0x7f cannot turn negative before it is shifted.
    auto bigEndian = [&](size_t at) {
        return uint32_t(uint8_t(header[at])) << 24 | uint32_t(uint8_t(header[at + 1])) << 16
            | uint32_t(uint8_t(header[at + 2])) << 8 | uint32_t(uint8_t(header[at + 3]));
    };
    // 12 by 8 points at scale 2 make 24 by 16 pixels.
    EXPECT_EQ(bigEndian(16), 24u);
    EXPECT_EQ(bigEndian(20), 16u);

    EXPECT_FALSE(UIViewWritePNG(makeView().get(), path.string())) << "an empty view has no image";
    EXPECT_FALSE(UIViewWritePNG(view.get(), (device.root() / "missing" / "dir" / "x.png").string()));
}

// A bitmap kept from one picture to the next is drawn whole, over what it
// held; one of another size, a broken one or an empty view draws nothing,
// and leaves a context the caller has open as it was.
TEST_F(RenderingTest, RendersIntoAKeptBitmapOnlyOfTheViewsSize)
{
    auto view = makeView(CGRectMake(0, 0, 6, 4));
    view->setBackgroundColor(UIColor::create(0, 0, 1, 1).get());
    // The owner calls cairo_surface_destroy at the end of its scope, also when a check leaves the
    // test early.
    auto bitmap = [](int width, int height) {
        return std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
    };
    // Steps by the stride and not by 4 * width, as cairo may pad its rows, and copies the 4 bytes
    // out rather than reading them through a cast pointer.
    auto at = [](cairo_surface_t* surface, int x, int y) {
        uint32_t value;
        std::memcpy(&value,
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + 4 * x, 4);
        return value;
    };
    // Exactly the view's 6 by 4 points at scale 2. It is filled with 0x7f bytes so that any pixel
    // the rendering leaves alone would show.
    auto kept = bitmap(12, 8);
    std::memset(cairo_image_surface_get_data(kept.get()), 0x7f,
        size_t(cairo_image_surface_get_stride(kept.get())) * 8);
    // Cairo has to be told that its pixels were changed directly, before it draws on the surface
    // again.
    cairo_surface_mark_dirty(kept.get());
    ASSERT_TRUE(UIViewRenderIntoSurface(view.get(), kept.get()));
    // The first and the last pixel: the background has covered the old bytes from corner to
    // corner.
    EXPECT_EQ(at(kept.get(), 0, 0), 0xff0000ffu);
    EXPECT_EQ(at(kept.get(), 11, 7), 0xff0000ffu) << "at the screen's scale";

    // Stands for a context that a caller has open. The failing renderings below must leave this
    // very one current.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(2, 2), false, 1);
    CGContextRef open = UIGraphicsGetCurrentContext();
    ASSERT_TRUE(open);
    struct Case {
        const char* what;
        RefPtr<UIView> view;
        int width, height;
    };
    // The first bitmap has the view's size in points, where scale 2 calls for 12 by 8 pixels. For
    // a negative size cairo returns a surface in an error state, not null. The last one matches
    // its empty view at 0 by 0 and is refused all the same.
    const Case cases[] = {
        {"another size", view, 6, 4},
        {"a broken bitmap", makeView(), -1, -1},
        {"an empty view", makeView(), 0, 0},
    };
    for (auto& each : cases) {
        auto other = bitmap(each.width, each.height);
        EXPECT_FALSE(UIViewRenderIntoSurface(each.view.get(), other.get(), 2)) << each.what;
        EXPECT_EQ(UIGraphicsGetCurrentContext(), open) << each.what;
    }
    UIGraphicsEndImageContext();
}

} // namespace
