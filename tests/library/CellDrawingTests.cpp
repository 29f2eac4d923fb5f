/*
 * Draws table rows into a recording and checks which texts and images come out, where, and in what
 * font and colour. A test makes a call record and a 320-point-wide cell, hands the record over
 * with setRecentCall:, then draws the cell and reads the operations of its content view. Texts
 * come in a fixed order: name, the count if calls were merged, time, label. Expected widths are
 * measured with the same font and drawing options, not written as constants. The cell does not
 * keep its record alive, so a test has to hold the record for as long as it draws.
 */
#include "ViewsFixture.h"

#include <TLVelmoraTableViewCell.h>
#include <foundation/NSDateFormatter.h>
#include <uikit/DrawingRecording.h>
#include <uikit/NSStringDrawing.h>
#include <uikit/UIFont.h>
#include <uikit/UIViewRendering.h>

#include <cfloat>
#include <functional>

namespace {

using CellDrawing = LibraryViewsTest;

// Vertical positions are derived from this; the 17-point time box, for example, starts at (56 -
// 17) / 2 = 19.5.
constexpr CGFloat rowHeight = 56;
// The reference width: the portrait screen's 320 less 40.
constexpr CGFloat W = 280;

RefPtr<TLVelmoraTableViewCell> makeCell()
{
    auto allocated = msgSend<RefPtr<NSObject>>(TLVelmoraTableViewCell::classObject(), "alloc"_sel);
    // The object that init returns is the one used, and the checked cast turns an object of
    // another class into null.
    auto cell = dynamicDowncast<TLVelmoraTableViewCell>(msgSend<RefPtr<NSObject>>(allocated,
        "initWithStyle:reuseIdentifier:"_sel, NSInteger(0), NSString::create("CellIdentifier").get()));
    msgSend(cell, "setFrame:"_sel, CGRectMake(0, 0, 320, rowHeight));
    msgSend(cell, "setAccessoryType:"_sel, NSInteger(4));
    return cell;
}

// The operations of one draw, split by kind but each list still in drawing order, which the tests
// rely on when they index into it.
struct Row {
    std::vector<DrawingOperation> texts;
    std::vector<DrawingOperation> images;
    // Gives the first exact match, or null if the text was not drawn. The pointer leads into
    // texts, so it is good only while this Row lives and the list is unchanged.
    const DrawingOperation* text(const std::string& value) const
    {
        for (auto& op : texts) {
            if (op.text == value)
                return &op;
        }
        return nullptr;
    }
};

Row draw(TLVelmoraTableViewCell* cell)
{
    // Has to exist before the rendering starts, as it collects what is drawn during its lifetime.
    DrawingRecording recording;
    UIViewRenderImage(cell);
    Row row;
    for (auto& op : recording.operations()) {
        // The cell's other views may draw as well; leaving them out lets the tests count exactly
        // the row's own texts and images.
        if (op.viewClass != "TLVelmoraTableViewCellContentView")
            continue;
        if (op.kind == DrawingOperation::Kind::Text)
            row.texts.push_back(op);
        else if (op.kind == DrawingOperation::Kind::Image)
            row.images.push_back(op);
    }
    return row;
}

// Multi-line measuring within a limit, so the width passed in matters: a name is measured in the
// room that the time leaves it, not in the full width.
CGSize measured(const char* text, CGFloat size, CGSize limit)
{
    auto attributes = NSDictionary::create({{NSFontAttributeName, UIFont::systemFont(size)}});
    return NSStringBoundingRect(NSString::create(text).get(), limit,
        NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading, attributes.get())
        .size;
}

// Compares exactly and without tolerance, so a colour component must arrive as the same double the
// test names.
void expectColor(const DrawingOperation& op, double red, double green, double blue, double alpha)
{
    EXPECT_EQ(op.color.red, red) << op.text;
    EXPECT_EQ(op.color.green, green) << op.text;
    EXPECT_EQ(op.color.blue, blue) << op.text;
    EXPECT_EQ(op.color.alpha, alpha) << op.text;
}

TEST_F(CellDrawing, SingleCallDrawsNameLabelAndTimeWithoutCount)
{
    NSTimeInterval now = wallClock(2015, 3, 11, 10, 0, 0, 0);
    auto call = makeCall({.status = 1, .duration = 30, .date = now - 3600});
    auto cell = makeCell();
    msgSend(cell, "setRecentCall:"_sel, call.get());
    EXPECT_EQ(msgSend<RefPtr<CHRecentCall>>(cell, "recentCall"_sel), call);
    Row row = draw(cell.get());
    ASSERT_EQ(row.texts.size(), 3u);
    EXPECT_TRUE(row.images.empty()) << "received calls carry no image";

    // The time is drawn before the label, although the label stands under the name.
    auto& name = row.texts[0];
    auto& time = row.texts[1];
    auto& label = row.texts[2];
    CGFloat timeWidth = measured(time.text.c_str(), 14, {W, DBL_MAX}).width;
    // The name may use what the time leaves, less 49. With a time 50 wide, room is 230 and the
    // name at most 181, ending at 34 + 181 = 215, while the time starts at 280 - 50 - 8 = 222. A
    // long name therefore stops 7 points short of the time.
    CGFloat room = W - timeWidth;
    CGSize nameSize = measured("Johnny Appleseed", 17, {room, 20000});
    EXPECT_EQ(name.text, "Johnny Appleseed");
    EXPECT_EQ(name.rect, CGRectMake(34, 8, std::min(nameSize.width, room - 49), nameSize.height));
    EXPECT_EQ(name.fontName, UIFont::systemFont(17)->name());
    EXPECT_EQ(name.pointSize, 17);
    EXPECT_EQ(name.lineBreakMode, 4);
    EXPECT_EQ(name.alignment, 0);
    expectColor(name, 1, 1, 1, 0.98);

    EXPECT_EQ(time.rect, CGRectMake(W - timeWidth - 8, (rowHeight - 17) / 2, timeWidth, 17));
    EXPECT_EQ(time.pointSize, 14);
    EXPECT_EQ(time.lineBreakMode, 5);
    EXPECT_EQ(time.alignment, 2);

    EXPECT_EQ(label.text, "mobile");
    // The label hangs from the bottom edge: 56 - 23.5 puts its top at 32.5, and with a height of
    // 14.5 it ends at 47.
    EXPECT_EQ(
        label.rect, CGRectMake(34, rowHeight - 23.5, measured("mobile", 12, {room, 20000}).width, 14.5));
    EXPECT_EQ(label.pointSize, 12);
    EXPECT_EQ(label.lineBreakMode, 5);
}

TEST_F(CellDrawing, MergedCallsDrawTheirCountAfterTheNameInTheSecondaryColour)
{
    NSTimeInterval now = wallClock(2015, 3, 11, 10, 0, 0, 0);
    struct Case {
        uint32_t status;
        double duration;
        bool missed;
    };
    // The rows differ only in duration: with the same status, a call of 0 seconds counts as
    // missed.
    const Case cases[] = {{1, 30, false}, {1, 0, true}};
    for (auto& c : cases) {
        auto call = makeCall({.status = c.status, .duration = c.duration, .date = now - 60});
        auto occurrences = msgSend<RefPtr<NSMutableArray>>(call, "callOccurrences"_sel);
        // Two are added and the row shows "(3)", so the record's own call is counted too.
        occurrences->addObject(makeOccurrence({}).get());
        occurrences->addObject(makeOccurrence({}).get());
        auto cell = makeCell();
        msgSend(cell, "setRecentCall:"_sel, call.get());
        Row row = draw(cell.get());
        ASSERT_EQ(row.texts.size(), 4u);
        auto& name = row.texts[0];
        auto* count = row.text("(3)");
        ASSERT_TRUE(count);
        CGSize countSize = measured("(3)", 17, {60, 22});
        // The count takes index 1 when it is drawn, which moves the time from index 1 to 2.
        CGFloat timeWidth = measured(row.texts[2].text.c_str(), 14, {W, DBL_MAX}).width;
        // The count's box is 20 wider than its text, and the whole box is taken from the name's
        // room. If "(3)" measures 22 and the time 50, room is 280 - 42 - 50 = 188 and the name at
        // most 139. The count then runs from 178 to 220, just before the time at 222.
        CGFloat room = W - (countSize.width + 20) - timeWidth;
        EXPECT_EQ(
            name.rect.size.width, std::min(measured("Johnny Appleseed", 17, {room, 20000}).width, room - 49));
        EXPECT_EQ(count->rect,
            CGRectMake(34 + name.rect.size.width + 5, 8, countSize.width + 20, countSize.height));
        EXPECT_EQ(count->lineBreakMode, 5);
        expectColor(*count, 1, 1, 1, 0.98);
        if (c.missed)
            expectColor(name, 0.8, 0.2, 0.2, 1);
        else
            expectColor(name, 1, 1, 1, 0.98);
        // Being missed reddens the name alone. The name is recognised by its address in the list,
        // so the remaining texts, the count included, are held to the normal colour.
        for (auto& op : row.texts) {
            if (&op != &name)
                expectColor(op, 1, 1, 1, 0.98);
        }
    }
}

TEST_F(CellDrawing, DialedCallsDrawTheOutgoingImageCentred)
{
    struct Case {
        uint32_t type;
        CGFloat height;
        // Held by address, so the image is read at the comparison, after the draw, and not when
        // the table is built.
        RefPtr<UIImage>* image;
    };
    const Case cases[] = {{8, 9, &s_faceTimeOutgoing}, {1, 12, &s_outgoing}, {16, 12, &s_outgoing}};
    for (auto& c : cases) {
        auto cell = makeCell();
        auto call = makeCall(
            {.status = 2, .type = c.type, .duration = 60, .date = wallClock(2015, 3, 11, 9, 0, 0, 0)});
        msgSend(cell, "setRecentCall:"_sel, call.get());
        Row row = draw(cell.get());
        ASSERT_EQ(row.images.size(), 1u) << c.type;
        EXPECT_EQ(row.images[0].image, *c.image);
        // Centring depends on the image's height: 9 gives a top of 23.5 and 12 gives 22, while
        // left edge and width stay the same.
        EXPECT_EQ(row.images[0].rect, CGRectMake(11, (rowHeight - c.height) / 2, 12, c.height));
    }
}

TEST_F(CellDrawing, TimeTextFollowsTheDay)
{
    NSTimeInterval now = wallClock(2015, 3, 11, 10, 0, 0, 0);
    // The expected time of day comes from the formatter, so the test does not fix the spelling of
    // a short time.
    auto shortTime = NSDateFormatter::create();
    shortTime->setTimeStyle(NSDateFormatterShortStyle);
    struct Case {
        NSTimeInterval now;
        NSTimeInterval date;
        std::string expected;
    };
    // 11 March 2015 is a Wednesday, so three days back is Sunday the 8th and ten days back is the
    // 1st, too old for a weekday name. The last row is only 24 hours and 2 minutes old but crosses
    // two midnights: days are counted by calendar, so it says Monday and not Yesterday.
    const Case cases[] = {
        {now, now - 3600, shortTime->stringFromDate(NSDate::create(now - 3600).get())->utf8()},
        {now, now - 86400, "Yesterday"},
        {now, now - 3 * 86400, "Sunday"},
        {now, now - 10 * 86400, "3/1/15"},
        {wallClock(2015, 3, 11, 0, 1, 0, 0), wallClock(2015, 3, 9, 23, 59, 0, 0), "Monday"},
    };
    for (auto& c : cases) {
        // The clock must be set before the draw, because the wording depends on the current day.
        device.setNow(c.now);
        auto cell = makeCell();
        auto call = makeCall({.date = c.date});
        msgSend(cell, "setRecentCall:"_sel, call.get());
        Row row = draw(cell.get());
        ASSERT_EQ(row.texts.size(), 3u);
        EXPECT_EQ(row.texts[1].text, c.expected);
    }
}

// A row keeps its texts between draws; whatever they depend on may change in
// between, and the row then draws what a row drawn afresh would.
TEST_F(CellDrawing, ARowRedrawnAfterAChangeDrawsAsANewRow)
{
    NSTimeInterval now = wallClock(2015, 3, 11, 10, 0, 0, 0);
    struct Case {
        const char* what;
        NSTimeInterval date;
        std::function<void()> change;
        // How many occurrences to add to the record itself; 0 for the cases that change only the
        // surroundings.
        int mergedCalls {0};
    };
    // The dates are chosen so that the change is visible. A call from an hour ago shows a time,
    // which the zone shifts, and falls on the previous day once the clock moves on by 86400
    // seconds. The locale case needs a call ten days old, since its text is a numeric date whose
    // order differs between the two locales.
    const Case cases[] = {
        {"the day turns", now - 3600, [&] { device.setNow(now + 86400); }},
        {"the time zone changes", now - 3600, [&] { device.setLocale("en_US", "America/Los_Angeles"); }},
        {"the locale changes", now - 10 * 86400, [&] { device.setLocale("en_GB", "UTC"); }},
        {"calls merge into the row", now - 3600, [] {}, 2},
    };
    // Position and width go into the comparison with the text, so a row that shows the right words
    // in a stale layout still fails.
    auto texts = [](const Row& row) {
        std::vector<std::string> all;
        for (auto& op : row.texts)
            all.push_back(
                op.text + " @" + std::to_string(op.rect.origin.x) + "," + std::to_string(op.rect.size.width));
        return all;
    };
    auto merge = [](CHRecentCall* call, int count) {
        auto occurrences = msgSend<RefPtr<NSMutableArray>>(call, "callOccurrences"_sel);
        for (int i = 0; i < count; ++i)
            occurrences->addObject(makeOccurrence({}).get());
    };
    for (auto& c : cases) {
        // Undoes what the previous case did to the device; without it the later cases would start
        // from a changed zone, locale or day.
        device.setLocale("en_US", "UTC");
        device.setNow(now);
        auto call = makeCall({.date = c.date});
        auto cell = makeCell();
        msgSend(cell, "setRecentCall:"_sel, call.get());
        auto before = texts(draw(cell.get()));

        c.change();
        merge(call.get(), c.mergedCalls);
        // This is the same record object as before, so a row that compared only the record's
        // identity would keep its old texts.
        msgSend(cell, "setRecentCall:"_sel, call.get());
        auto after = texts(draw(cell.get()));

        // The reference row is made after the change, with a new record and a new cell, so it
        // cannot have kept anything from earlier.
        auto fresh = makeCall({.date = c.date});
        merge(fresh.get(), c.mergedCalls);
        auto freshCell = makeCell();
        msgSend(freshCell, "setRecentCall:"_sel, fresh.get());
        EXPECT_EQ(after, texts(draw(freshCell.get()))) << c.what;
        EXPECT_NE(after, before) << c.what << ": the change shows";
    }
}

// A reload of the history makes new records for the calls a row showed; the
// row then draws the new record's values, whichever changed.
TEST_F(CellDrawing, ANewRecordForARowDrawsItsOwnValues)
{
    NSTimeInterval now = wallClock(2015, 3, 11, 10, 0, 0, 0);
    device.setNow(now);
    auto shortTime = NSDateFormatter::create();
    shortTime->setTimeStyle(NSDateFormatterShortStyle);
    std::string hourAgo = shortTime->stringFromDate(NSDate::create(now - 3600).get())->utf8();
    const Call before {.date = now - 3600};
    struct Case {
        const char* what;
        Call after;
        int mergedCalls;
        std::vector<std::string> expected;
    };
    // The first row is the control, where an equal record must leave the texts as they were. The
    // others change one value each, so a failure points at the value that was not taken over.
    const Case cases[] = {
        {"nothing changes", before, 0, {"Johnny Appleseed", hourAgo, "mobile"}},
        {"the name changes", {.date = now - 3600, .name = "Kate Bell"}, 0, {"Kate Bell", hourAgo, "mobile"}},
        {"the label changes", {.date = now - 3600, .label = "home"}, 0,
            {"Johnny Appleseed", hourAgo, "home"}},
        {"the date changes", {.date = now - 10 * 86400}, 0, {"Johnny Appleseed", "3/1/15", "mobile"}},
        {"calls merge into the row", before, 2, {"Johnny Appleseed", "(3)", hourAgo, "mobile"}},
    };
    for (auto& c : cases) {
        auto cell = makeCell();
        msgSend(cell, "setRecentCall:"_sel, makeCall(before).get());
        draw(cell.get());

        auto reloaded = makeCall(c.after);
        auto occurrences = msgSend<RefPtr<NSMutableArray>>(reloaded, "callOccurrences"_sel);
        for (int i = 0; i < c.mergedCalls; ++i)
            occurrences->addObject(makeOccurrence({}).get());
        msgSend(cell, "setRecentCall:"_sel, reloaded.get());
        std::vector<std::string> drawn;
        for (auto& op : draw(cell.get()).texts)
            drawn.push_back(op.text);
        EXPECT_EQ(drawn, c.expected) << c.what;
    }
}

TEST_F(CellDrawing, TimeEndsTwelvePointsBeforeTheReferenceWidthOnAnIPad)
{
    s_iPad = true;
    auto cell = makeCell();
    auto call = makeCall({.date = wallClock(2015, 3, 11, 9, 0, 0, 0)});
    msgSend(cell, "setRecentCall:"_sel, call.get());
    Row row = draw(cell.get());
    ASSERT_EQ(row.texts.size(), 3u);
    // The right margin is 12 here and 8 on the phone, so the time ends at 268 and not at 272.
    EXPECT_EQ(CGRectGetMaxX(row.texts[1].rect), W - 12);

    // In landscape the reference width is the screen's height less 40.
    s_iPad = false;
    // The record is not set again before the next draw, so the row has to take the new reference
    // width when it draws.
    UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationLandscapeRight);
    row = draw(cell.get());
    // With a screen 568 high the width is 528, and less the usual margin of 8 the time ends at
    // 520.
    EXPECT_EQ(CGRectGetMaxX(row.texts[1].rect), 568 - 40 - 8);
}

TEST_F(CellDrawing, EditingMovesTheSeparatorAndRedraws)
{
    auto cell = makeCell();
    auto call = makeCall({.date = wallClock(2015, 3, 11, 9, 0, 0, 0)});
    msgSend(cell, "setRecentCall:"_sel, call.get());
    draw(cell.get());
    auto content = msgSend<RefPtr<TLVelmoraTableViewCellContentView>>(cell, "callTableView"_sel);
    // The separator starts at 34, the same left edge as the name and the label; editing doubles
    // that to 68.
    EXPECT_EQ(cell->separatorInset(), UIEdgeInsetsMake(0, 34, 0, 0));
    // Drawing clears the flag. The checks that follow depend on it, as each needs a clean view
    // before the message that should mark it again.
    EXPECT_FALSE(content->needsDisplay());

    msgSend(cell, "setEditing:animated:"_sel, true, true);
    EXPECT_TRUE(content->needsDisplay());
    // The inset is looked at only after a draw, while the request to redraw has to be there at
    // once.
    draw(cell.get());
    EXPECT_EQ(cell->separatorInset(), UIEdgeInsetsMake(0, 68, 0, 0));

    msgSend(cell, "setEditing:animated:"_sel, false, false);
    draw(cell.get());
    EXPECT_EQ(cell->separatorInset(), UIEdgeInsetsMake(0, 34, 0, 0));

    // The same record again still redraws; so does the cell's own request.
    msgSend(cell, "setRecentCall:"_sel, call.get());
    EXPECT_TRUE(content->needsDisplay());
    draw(cell.get());
    msgSend(cell, "setNeedsDisplay"_sel);
    EXPECT_TRUE(content->needsDisplay());
    draw(cell.get());
    // The view is not highlighted yet, so this sets the value it already has.
    msgSend(content, "setHighlighted:"_sel, false);
    EXPECT_FALSE(content->needsDisplay()) << "no change, no redraw";
    msgSend(content, "setHighlighted:"_sel, true);
    EXPECT_TRUE(content->needsDisplay());
}

TEST_F(CellDrawing, CellIsSetUpAsTheListExpects)
{
    auto cell = makeCell();
    auto content = msgSend<RefPtr<TLVelmoraTableViewCellContentView>>(cell, "callTableView"_sel);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->superview(), cell->contentView());
    EXPECT_EQ(content->autoresizingMask(), 63u);
    EXPECT_TRUE(content->isOpaque());
    EXPECT_EQ(content->backgroundColor()->components().alpha, 0);
    EXPECT_EQ(cell->backgroundColor()->components().alpha, 0);
    EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor()->components().alpha, 0.29);
    // Frames are settled by layout, so it has to run before the content view's size is read: 320 -
    // 48 = 272 wide.
    msgSend(cell, "layoutIfNeeded"_sel);
    EXPECT_EQ(content->frame(), CGRectMake(0, 0, 320 - 48, rowHeight)) << "follows the cell's content view";
    EXPECT_EQ(msgSend<RefPtr<UITableViewCell>>(content, "tableViewCell"_sel), cell);

    // A record that has gone draws nothing.
    {
        // The block drops the test's only reference to the record. That recentCall then answers
        // null shows that the cell was not keeping it alive.
        auto call = makeCall({});
        msgSend(cell, "setRecentCall:"_sel, call.get());
    }
    EXPECT_EQ(msgSend<RefPtr<CHRecentCall>>(cell, "recentCall"_sel), nullptr);
    EXPECT_TRUE(draw(cell.get()).texts.empty());
}

} // namespace
