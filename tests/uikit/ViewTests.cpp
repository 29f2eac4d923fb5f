/*
 * Checks the UIView family mostly from the outside, by sending messages and then reading back
 * frames, superviews, drawn images or text. The tests cover the view tree, autoresizing, on-demand
 * layout, table cells with their accessories, status bar orientation and the recursive dump. Most
 * build small detached trees without a window, so layout happens when layoutIfNeeded asks for it.
 * The accessory test goes furthest: it renders a table into an image, picks the image operations
 * out of a recording and compares single pixels.
 */
#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include <foundation/NSString.h>
#include <runtime/WeakPtr.h>
#include <uikit/DrawingRecording.h>
#include <uikit/UIApplication.h>
#include <uikit/UIColor.h>
#include <uikit/UIImage.h>
#include <uikit/UILabel.h>
#include <uikit/UIScreen.h>
#include <uikit/UITableView.h>
#include <uikit/UITableViewCell.h>
#include <uikit/UIViewRendering.h>

#include <array>
#include <cstring>
#include <vector>

#include <string>

namespace {

class ViewTest : public testing::Test {
protected:
    // Gives every test a fresh portrait phone, whose screen is 320 by 568 points.
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};
};

TEST_F(ViewTest, SubviewsMoveBetweenSuperviewsAndNeverFormACycle)
{
    auto first = makeView(CGRectMake(0, 0, 100, 100));
    auto second = makeView(CGRectMake(0, 0, 100, 100));
    auto child = makeView(CGRectMake(10, 10, 20, 20));
    child->setTag(7);
    msgSend(first, "addSubview:"_sel, child.get());
    EXPECT_EQ(msgSend<RefPtr<UIView>>(child, "superview"_sel), first);
    EXPECT_EQ(msgSend<RefPtr<UIView>>(first, "viewWithTag:"_sel, NSInteger(7)), child);

    // A view has one superview at a time, so adding it here must also take it out of the first
    // view's list.
    msgSend(second, "addSubview:"_sel, child.get());
    EXPECT_TRUE(first->subviewList().empty());
    EXPECT_EQ(child->superview(), second);

    // A view cannot hold itself or an ancestor.
    msgSend(child, "addSubview:"_sel, second.get());
    msgSend(child, "addSubview:"_sel, child.get());
    // Both refused requests must leave the tree as it was: second still holds child, and child
    // holds nothing.
    EXPECT_TRUE(child->subviewList().empty());
    EXPECT_EQ(msgSend<RefPtr<UIView>>(second, "viewWithTag:"_sel, NSInteger(99)), nullptr);

    // After removeFromSuperview the local pointer is the last owner. Clearing it must free the
    // view, which the weak pointer shows by turning null.
    WeakPtr<UIView> weakChild = child;
    msgSend(child, "removeFromSuperview"_sel);
    EXPECT_EQ(child->superview(), nullptr);
    child = nullptr;
    EXPECT_EQ(weakChild.get(), nullptr);

    auto orphan = makeView();
    msgSend(second, "addSubview:"_sel, orphan.get());
    // A subview does not keep its superview alive. The superview goes away here, and the surviving
    // subview must then report none instead of a stale pointer.
    second = nullptr;
    EXPECT_EQ(orphan->superview(), nullptr);
}

TEST_F(ViewTest, AutoresizingSharesTheChangeAmongFlexibleParts)
{
    // Along each axis the change is shared among the flexible parts in proportion to their old
    // sizes. The old parts are 10, 40 and 50 across, and 20, 30 and 50 down; the change is 100
    // across and 50 down.
    struct Case {
        NSUInteger mask;
        // With both side margins flexible, the left one takes 10/60 of 100, so x becomes about
        // 26.7. With top margin and height flexible, 50 is split 20 to 30, giving y = 40 and
        // height 60. When every part is flexible the whole frame scales, by 2 across and 1.5 down.
        CGRect expected;
    };
    // The superview grows from 100 x 100 to 200 x 150; the subview sits at
    // (10, 20) with size 40 x 30.
    const Case cases[] = {
        {UIViewAutoresizingNone, CGRectMake(10, 20, 40, 30)},
        {UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight, CGRectMake(10, 20, 140, 80)},
        {UIViewAutoresizingFlexibleLeftMargin, CGRectMake(110, 20, 40, 30)},
        {UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin,
            CGRectMake(10 + 100.0 * 10 / 60, 20, 40, 30)},
        {UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleHeight, CGRectMake(10, 40, 40, 60)},
        {0x3F, CGRectMake(20, 30, 80, 45)},
    };
    for (auto& c : cases) {
        auto parent = makeView(CGRectMake(0, 0, 100, 100));
        auto child = makeView(CGRectMake(10, 20, 40, 30));
        // The mask and the superview have to be in place before the parent is resized, as it is
        // the resize that moves the child.
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child.get());
        // The new origin has no effect on the result, because the child's frame is in the parent's
        // coordinates.
        msgSend(parent, "setFrame:"_sel, CGRectMake(5, 5, 200, 150));
        EXPECT_EQ(child->frame(), c.expected) << "mask " << c.mask;
    }
}

// A subclass made at run time, as the plug-in makes them, that counts the
// layouts it is asked for.
struct Counts {
    int layouts = 0;
};
// Global because the method below is a plain function without captures. The test resets it before
// counting.
Counts s_counts;

Class countingViewClass()
{
    // The static local registers the class on first use and returns the same one afterwards, since
    // a class name can be registered only once.
    static Class cls = [] {
        Class made = objc_allocateClassPair(UIView::classObject(), "CountingView", 0);
        // Added before the class is registered. The type string "v@:" says that it returns nothing
        // and takes just the receiver and the selector.
        class_addMethod(
            made, sel_registerName("layoutSubviews"), +[](UIView*, SEL) { ++s_counts.layouts; }, "v@:");
        objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

TEST_F(ViewTest, LayoutIsAskedForAndSentAsAMessage)
{
    s_counts = {};
    auto view = dynamicDowncast<UIView>(class_createInstance(countingViewClass(), 0));
    view = dynamicDowncast<UIView>(
        msgSend<RefPtr<NSObject>>(view, "initWithFrame:"_sel, CGRectMake(0, 0, 10, 10)));
    msgSend(view, "layoutIfNeeded"_sel);
    // A new view starts out needing layout, so the first request runs it. The second finds nothing
    // to do and the count stays.
    EXPECT_EQ(s_counts.layouts, 1);
    msgSend(view, "layoutIfNeeded"_sel);
    EXPECT_EQ(s_counts.layouts, 1);
    msgSend(view, "setFrame:"_sel, CGRectMake(5, 5, 10, 10));
    msgSend(view, "layoutIfNeeded"_sel);
    EXPECT_EQ(s_counts.layouts, 1) << "moving without resizing needs no layout";
    // The width goes from 10 to 20, and this change of size is what marks the view for layout
    // again.
    msgSend(view, "setFrame:"_sel, CGRectMake(5, 5, 20, 10));
    msgSend(view, "layoutIfNeeded"_sel);
    EXPECT_EQ(s_counts.layouts, 2);
}

TEST_F(ViewTest, CellLaysOutItsContentAroundAccessoryAndEditingControl)
{
    auto allocated = msgSend<RefPtr<NSObject>>(UITableViewCell::classObject(), "alloc"_sel);
    auto cell = dynamicDowncast<UITableViewCell>(msgSend<RefPtr<NSObject>>(
        allocated, "initWithStyle:reuseIdentifier:"_sel, NSInteger(0), NSString::create("Cell").get()));
    ASSERT_TRUE(cell);
    // The size a cell has before any table or caller gives it a frame.
    EXPECT_EQ(cell->frame(), CGRectMake(0, 0, 320, 44));
    EXPECT_EQ(cell->separatorInset(), UIEdgeInsetsMake(0, 15, 0, 0));
    EXPECT_EQ(cell->selectionStyle(), UITableViewCellSelectionStyleDefault);

    struct Case {
        NSInteger accessory;
        // Takes the place of the normal accessory while the cell is editing. In the last case it
        // is none, so no room is kept on the right although a detail button is set.
        NSInteger editingAccessory;
        bool editing;
        // For a row 300 wide, the detail button takes 48 and leaves 252. Editing takes 38 on the
        // left instead, so the content starts at 38 and is 262 wide.
        CGRect content;
    };
    const Case cases[] = {
        {UITableViewCellAccessoryNone, UITableViewCellAccessoryNone, false, CGRectMake(0, 0, 300, 56)},
        {UITableViewCellAccessoryDetailButton, UITableViewCellAccessoryNone, false,
            CGRectMake(0, 0, 252, 56)},
        {UITableViewCellAccessoryDetailButton, UITableViewCellAccessoryNone, true,
            CGRectMake(38, 0, 262, 56)},
    };
    msgSend(cell, "setFrame:"_sel, CGRectMake(0, 0, 300, 56));
    // One cell serves all cases, so each sets every property it depends on.
    for (auto& c : cases) {
        msgSend(cell, "setAccessoryType:"_sel, c.accessory);
        msgSend(cell, "setEditingAccessoryType:"_sel, c.editingAccessory);
        // Even when animated, the new frame must be readable right after the layout pass, without
        // waiting for the animation.
        msgSend(cell, "setEditing:animated:"_sel, c.editing, true);
        EXPECT_EQ(msgSend<bool>(cell, "isEditing"_sel), c.editing);
        msgSend(cell, "layoutIfNeeded"_sel);
        EXPECT_EQ(cell->contentView()->frame(), c.content);
    }

    auto selected = makeView();
    msgSend(cell, "setSelectedBackgroundView:"_sel, selected.get());
    msgSend(cell, "layoutIfNeeded"_sel);
    // An unselected cell only remembers the view. It joins the tree at the layout that follows
    // selection.
    EXPECT_EQ(selected->superview(), nullptr);
    msgSend(cell, "setSelected:animated:"_sel, true, false);
    msgSend(cell, "layoutIfNeeded"_sel);
    ASSERT_EQ(selected->superview(), cell);
    // The first subview is the one drawn furthest back.
    EXPECT_EQ(cell->subviewList().front(), selected) << "behind the content";
    EXPECT_EQ(selected->frame(), cell->bounds());
}

// The accessory's images, where its view drew them, with the colour at a
// point of each glyph.
TEST_F(ViewTest, AccessoriesAreDrawnAtTheRightEdgeInTheTableTint)
{
    struct Glyph {
        CGRect rect; // in the accessory's room at the right of the row
        CGPoint inked; // a point of the glyph, in the image
        // Alpha first, then red, green and blue, matching the order in which the pixel is taken
        // apart below.
        std::array<int, 4> argb;
    };
    // Blue is the tint when the table sets none, white the one set on the table. The disclosure
    // arrow stays grey under either.
    constexpr std::array<int, 4> blue {255, 0, 122, 255};
    constexpr std::array<int, 4> white {255, 255, 255, 255};
    constexpr std::array<int, 4> grey {255, 199, 199, 204};
    struct Case {
        NSInteger type;
        bool whiteTable;
        // In drawing order: with both glyphs present, the arrow comes before the button.
        std::vector<Glyph> glyphs;
    };
    const Case cases[] = {
        {UITableViewCellAccessoryDetailButton, false, {{CGRectMake(11, 11, 22, 22), {11, 12}, blue}}},
        {UITableViewCellAccessoryDetailButton, true, {{CGRectMake(11, 11, 22, 22), {11, 12}, white}}},
        {UITableViewCellAccessoryDetailDisclosureButton, true,
            {{CGRectMake(44, 15.5, 8, 13), {4, 4}, grey}, {CGRectMake(7, 11, 22, 22), {11, 12}, white}}},
        {UITableViewCellAccessoryDisclosureIndicator, false, {{CGRectMake(10, 15.5, 8, 13), {4, 4}, grey}}},
        {UITableViewCellAccessoryCheckmark, false, {{CGRectMake(10, 16.5, 14, 11), {5, 9.5}, blue}}},
        {UITableViewCellAccessoryNone, false, {}},
    };
    for (auto& c : cases) {
        auto table = makeView<UITableView>(CGRectMake(0, 0, 320, 100));
        if (c.whiteTable)
            msgSend(table, "setTintColor:"_sel, UIColor::create(1, 1, 1, 1).get());
        auto cell = dynamicDowncast<UITableViewCell>(
            msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(UITableViewCell::classObject(), "alloc"_sel),
                "initWithStyle:reuseIdentifier:"_sel, NSInteger(0), NSString::create("Cell").get()));
        // The accessory finds the table's tint through its superviews, so the cell has to be
        // inside the table before rendering.
        msgSend(table, "addSubview:"_sel, cell.get());
        msgSend(cell, "setAccessoryType:"_sel, c.type);
        // Has to exist before the render call, so that the drawing is captured.
        DrawingRecording recording;
        UIViewRenderImage(table.get(), 2);
        std::vector<DrawingOperation> images;
        for (auto& op : recording.operations()) {
            if (op.viewClass == "UITableViewCellAccessoryView" && op.kind == DrawingOperation::Kind::Image)
                images.push_back(op);
        }
        // Stops the test on a mismatch, because the loop uses the same index for both lists.
        ASSERT_EQ(images.size(), c.glyphs.size()) << c.type;
        for (size_t i = 0; i < images.size(); ++i) {
            auto& glyph = c.glyphs[i];
            EXPECT_EQ(images[i].rect, glyph.rect) << c.type << " " << i;
            EXPECT_EQ(images[i].imageSize, glyph.rect.size) << c.type << " " << i;
            cairo_surface_t* surface = images[i].image->CGImage()->surface();
            // Cairo wants pending drawing flushed before the pixels are read directly.
            cairo_surface_flush(surface);
            // Points are doubled because the images are at scale 2. The checkmark's (5, 9.5) is
            // pixel column 10 in row 19. Rows are stepped by the stride, which may be larger than
            // the width times 4.
            const unsigned char* row = cairo_image_surface_get_data(surface)
                + int(glyph.inked.y * 2) * cairo_image_surface_get_stride(surface);
            uint32_t pixel;
            // Copies the four bytes into an integer without assuming anything about alignment.
            // Alpha is then in the top eight bits.
            std::memcpy(&pixel, row + 4 * int(glyph.inked.x * 2), 4);
            std::array<int, 4> argb {
                int(pixel >> 24), int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
            // The small tolerance absorbs rounding in the drawn colour.
            for (size_t channel = 0; channel < 4; ++channel)
                EXPECT_NEAR(argb[channel], glyph.argb[channel], 2) << c.type << " " << i << " " << channel;
        }
    }
}

TEST_F(ViewTest, StatusBarOrientationFollowsTheDeviceUnlessSet)
{
    auto application = msgSend<RefPtr<UIApplication>>(UIApplication::classObject(), "sharedApplication"_sel);
    EXPECT_EQ(msgSend<NSInteger>(application, "statusBarOrientation"_sel), UIInterfaceOrientationPortrait);
    EXPECT_EQ(UIScreenWidthForStatusBarOrientation(), 320);

    auto description = device::current();
    // Turning the device alone is enough while the application has set no orientation: the width
    // becomes the long side, 568.
    description.orientation = "landscapeLeft";
    device::setCurrent(description);
    EXPECT_EQ(
        msgSend<NSInteger>(application, "statusBarOrientation"_sel), UIInterfaceOrientationLandscapeLeft);
    EXPECT_EQ(UIScreenWidthForStatusBarOrientation(), 568);

    // From here on the value set by the application wins. The device is still in landscape, yet
    // the width is 320 again.
    msgSend(application, "setStatusBarOrientation:"_sel, NSInteger(UIInterfaceOrientationPortraitUpsideDown));
    EXPECT_EQ(UIScreenWidthForStatusBarOrientation(), 320);
    EXPECT_EQ(msgSend<CGRect>(UIScreen::mainScreen(), "bounds"_sel), CGRectMake(0, 0, 320, 568));
}

TEST_F(ViewTest, RecursiveDescriptionListsTheTree)
{
    // The half points in these frames check that fractions are printed, while whole numbers appear
    // without a decimal part.
    auto root = makeView(CGRectMake(0, 0, 320, 64.5));
    auto line = makeView(CGRectMake(0, 0, 285, 0.5));
    line->setBackgroundColor(UIColor::create(0.5, 0.5, 0.5, 1).get());
    auto label = makeView<UILabel>(CGRectMake(0, 12.5, 245, 17));
    msgSend(label, "setText:"_sel, NSString::create("Today").get());
    msgSend(label, "setClipsToBounds:"_sel, true);
    label->setTag(3);
    auto hidden = makeView(CGRectMake(1, 2, 3, 4));
    hidden->setHidden(true);
    root->addSubview(line.get());
    root->addSubview(label.get());
    label->addSubview(hidden.get());

    // Each level adds one bar to the indent and subviews follow in list order. Attributes such as
    // tag or hidden show up just for the views where they were set.
    auto dump = msgSend<RefPtr<NSString>>(root, "recursiveDescription"_sel);
    EXPECT_EQ(dump->utf8(),
        "<UIView; frame = (0 0; 320 64.5)>\n"
        "   | <UIView; frame = (0 0; 285 0.5); backgroundColor = (0.5 0.5 0.5 1)>\n"
        "   | <UILabel; frame = (0 12.5; 245 17); tag = 3; clipsToBounds = YES; text = 'Today'; font = "
        ".HelveticaNeueInterface-Regular 17>\n"
        "   |    | <UIView; frame = (1 2; 3 4); hidden = YES>\n");
}

} // namespace
