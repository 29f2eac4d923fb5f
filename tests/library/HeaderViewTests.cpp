/*
 * Checks the view that lists a call's occurrences under a date, and the single row it makes for an
 * occurrence. A test builds occurrence dictionaries, wraps them in a call and passes it to the
 * header with setCall:, which creates the subviews at once; frames, texts and counts are then read
 * straight from the view tree. Rows past the first screenful come later, from a layout pass. The
 * row is also tested alone, through its three labels, and the last test checks the text functions
 * for durations and data amounts without a view. Expected words are upper-case keys such as
 * OUTGOING, not translated text.
 */
#include "ViewsFixture.h"

#include <TLCallOccurrence.h>
#include <TLVelmoraPersonPhoneHeaderSummaryView.h>
#include <TLVelmoraPersonPhoneHeaderView.h>
#include <uikit/UILabel.h>

namespace {

using HeaderView = LibraryViewsTest;

// The header already has its separators, date label and first rows when this returns, so tests
// read subviews without asking for a layout.
RefPtr<TLVelmoraPersonPhoneHeaderView> makeHeader(CHRecentCall* call)
{
    auto header = makeView<TLVelmoraPersonPhoneHeaderView>();
    msgSend(header, "setCall:"_sel, call);
    return header;
}

// Takes a call from the fixture and swaps in its own list of occurrences. An empty vector gives a
// call with an empty list, not one without a list.
RefPtr<CHRecentCall> callWith(const std::vector<RefPtr<NSDictionary>>& occurrences)
{
    auto call = LibraryViewsTest::makeCall({});
    NSArray::Objects objects(occurrences.begin(), occurrences.end());
    call->setCallOccurrences(NSMutableArray::create(std::move(objects)).get());
    return call;
}

// Keeps the order of the subviews and drops the separators and the date label, so index i in the
// result is the i-th row made.
std::vector<RefPtr<TLVelmoraPersonPhoneHeaderSummaryView>> rows(const UIView& header)
{
    std::vector<RefPtr<TLVelmoraPersonPhoneHeaderSummaryView>> result;
    for (auto& view : header.subviewList()) {
        if (auto row = dynamicDowncast<TLVelmoraPersonPhoneHeaderSummaryView>(view))
            result.push_back(row);
    }
    return result;
}

TEST_F(HeaderView, LayoutFollowsTheOccurrences)
{
    struct Case {
        std::vector<Occurrence> occurrences;
        CGFloat height;
        std::vector<CGRect> rows;
    };
    // The portrait screen width less 35 points, so 285; the rows and both separators share this
    // width.
    const CGFloat W = 320 - 35;
    // Rows start at 37.5 with 8 points between them: 37.5 + 15 + 8 = 60.5, then 60.5 + 38 + 8 =
    // 106.5. An answered FaceTime call takes 38 points, another call 15 whatever its length. The
    // total height is more than the last row's bottom plus a constant: 12 points remain below it
    // in the first case and 13 in the second, which has an answered FaceTime call.
    const Case cases[] = {
        {{{.status = 1, .type = 1, .duration = 40}}, 64.5, {CGRectMake(0, 37.5, W, 15)}},
        {{{.status = 2, .type = 1, .duration = 40}, {.status = 1, .type = 8, .duration = 3700},
             {.status = 1, .type = 1, .duration = 0}},
            134.5, {CGRectMake(0, 37.5, W, 15), CGRectMake(0, 60.5, W, 38), CGRectMake(0, 106.5, W, 15)}},
        // A missed FaceTime call gets a short row and is not counted.
        {{{.status = 1, .type = 8, .duration = 0}}, 64.5, {CGRectMake(0, 37.5, W, 15)}},
    };
    for (auto& c : cases) {
        std::vector<RefPtr<NSDictionary>> occurrences;
        for (auto& o : c.occurrences)
            occurrences.push_back(makeOccurrence(o));
        auto header = makeHeader(callWith(occurrences).get());
        // The proposed size of 1 by 1 must have no effect; the header reports the size its content
        // needs.
        EXPECT_EQ(msgSend<CGSize>(header, "sizeThatFits:"_sel, CGSizeMake(1, 1)), CGSizeMake(W, c.height));
        EXPECT_EQ(msgSend<CGSize>(header, "intrinsicContentSize"_sel), CGSizeMake(W, c.height));
        auto& subviews = header->subviewList();
        // The top separator, the bottom separator and the date label come before the rows.
        // Asserted, because the fixed indices below depend on it.
        ASSERT_EQ(subviews.size(), 3 + c.rows.size());
        EXPECT_EQ(subviews[0]->frame(), CGRectMake(0, 0, W, 0.5));
        EXPECT_EQ(subviews[1]->frame(), CGRectMake(0, c.height - 0.5, W, 0.5));
        EXPECT_EQ(subviews[1]->backgroundColor()->components().red, 2.0 / 3);
        auto date = dynamicDowncast<UILabel>(subviews[2]);
        ASSERT_TRUE(date);
        EXPECT_EQ(date->frame(), CGRectMake(0, 12.5, W - 40, 17));
        EXPECT_EQ(date->font()->name(), "HelveticaNeue");
        EXPECT_EQ(date->font()->pointSize(), 14);
        EXPECT_TRUE(date->clipsToBounds());
        auto made = rows(*header);
        ASSERT_EQ(made.size(), c.rows.size());
        for (size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(made[i]->frame(), c.rows[i]) << i;
    }
}

// A row of thousands of calls: the header makes the rows a screenful from
// its top shows, and the others, in order and where the whole layout puts
// them, once a layout finds them in view.
TEST_F(HeaderView, RowsBeyondAScreenfulAreMadeWhenInView)
{
    // Every seventh occurrence, from index 3 on, is an answered FaceTime call. The tall rows sit
    // at irregular heights, so a row's place cannot be had by multiplying its index by one row
    // height.
    std::vector<RefPtr<NSDictionary>> occurrences;
    for (int i = 0; i < 2000; ++i)
        occurrences.push_back(makeOccurrence(i % 7 == 3 ? Occurrence {.status = 1, .type = 8, .duration = 60}
                                                        : Occurrence {.status = 1, .type = 1}));
    auto call = callWith(occurrences);
    auto header = makeHeader(call.get());
    CGRect screen = UIScreenBoundsForStatusBarOrientation();
    auto made = rows(*header);
    // Has to be an assertion: back() on an empty vector is undefined.
    ASSERT_FALSE(made.empty());
    EXPECT_LT(made.size(), 200u) << "a screenful, not two thousand rows";
    // Together these two checks fix where the header stops: the last row made begins on the
    // screen, and the one after it would begin at or below the bottom edge.
    EXPECT_LT(made.back()->frame().origin.y, screen.size.height);
    EXPECT_GE(made.back()->frame().origin.y + made.back()->frame().size.height + 8, screen.size.height);

    // The size is taken while only the first rows exist, and becomes the frame that the unclipped
    // layout fills with the remaining ones.
    CGSize size = msgSend<CGSize>(header, "sizeThatFits:"_sel, CGSizeZero);
    // Clipped to a screen, a layout makes no more.
    auto card = makeView(screen);
    card->setClipsToBounds(true);
    card->addSubview(header.get());
    header->setFrame(CGRectMake(0, 0, size.width, size.height));
    card->layoutIfNeeded();
    EXPECT_EQ(rows(*header).size(), made.size());
    // Unclipped, every row shows.
    card->setClipsToBounds(false);
    // The header's own frame has not changed since the last layout, so it is marked by hand to be
    // laid out again.
    header->setNeedsLayout();
    card->layoutIfNeeded();
    auto all = rows(*header);
    ASSERT_EQ(all.size(), occurrences.size());
    // Adds up the expected positions row by row: 37.5, 60.5, 83.5, 106.5, and then 152.5 because
    // the row at index 3 is 38 points tall.
    CGFloat y = 37.5;
    for (size_t i = 0; i < all.size(); ++i) {
        CGFloat height = i % 7 == 3 ? 38 : 15;
        ASSERT_EQ(all[i]->frame(), CGRectMake(0, y, size.width, height)) << i;
        // Rows of the same kind look alike by frame, so the entry is compared as well to show that
        // each belongs to the occurrence at its index.
        EXPECT_EQ(msgSend<RefPtr<NSDictionary>>(all[i], "entry"_sel), occurrences[i]) << i;
        y += height + 8;
    }
    // 285 full groups of seven cover indices 0 to 1994; of the five left over, index 1998 has
    // remainder 3 and makes the 286th.
    EXPECT_EQ(msgSend<NSInteger>(header, "answeredFaceTimeCallCount"_sel), 286) << "2000 / 7, rounded up";
}

// No "now" is set here, so the expected word depends on the fixture's clock standing on the day
// after the 10th of March 2015.
TEST_F(HeaderView, DateLabelUsesTheRelativeLongDate)
{
    auto header = makeHeader(callWith({makeOccurrence({.date = wallClock(2015, 3, 10, 9, 0, 0, 0)})}).get());
    auto date = dynamicDowncast<UILabel>(header->subviewList()[2]);
    EXPECT_EQ(date->text()->utf8(), "Yesterday");

    // A call without occurrences gets no subviews, not even separators or a date label, but the
    // header still claims a height of 41.
    auto empty = makeHeader(callWith({}).get());
    EXPECT_TRUE(empty->subviewList().empty());
    EXPECT_EQ(msgSend<CGSize>(empty, "intrinsicContentSize"_sel).height, 41);
}

TEST_F(HeaderView, LandscapeWidthAndASecondCallReplaceTheRows)
{
    auto header = makeHeader(callWith({makeOccurrence({}), makeOccurrence({})}).get());
    EXPECT_EQ(rows(*header).size(), 2u);
    UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationLandscapeLeft);
    // The reported size follows the orientation at once, 568 - 35 = 533, while rows already made
    // keep their 285 points until the next setCall:.
    EXPECT_EQ(msgSend<CGSize>(header, "intrinsicContentSize"_sel).width, 568 - 35);
    EXPECT_EQ(rows(*header)[0]->frame().size.width, 320 - 35) << "built for the orientation of its setCall:";

    msgSend(header, "setCall:"_sel, callWith({makeOccurrence({.type = 16, .duration = 5})}).get());
    auto made = rows(*header);
    ASSERT_EQ(made.size(), 1u);
    // Three fixed subviews and one row: the second call replaced the earlier views, separators and
    // date label included, instead of adding to them.
    EXPECT_EQ(header->subviewList().size(), 4u);
    EXPECT_EQ(made[0]->frame(), CGRectMake(0, 37.5, 568 - 35, 38));
}

// The FaceTime count is kept for the list it was counted over: another
// call, or another list of the same length given to the call, is counted
// afresh (the old list gone, a new one may be made where it was).
TEST_F(HeaderView, TheFaceTimeCountFollowsTheCallAndItsList)
{
    // Each list below holds a single occurrence, so a count kept by length alone would go stale
    // unnoticed.
    auto faceTime = [] { return makeOccurrence({.status = 1, .type = 8, .duration = 60}); };
    auto audio = [] { return makeOccurrence({.status = 1, .type = 1}); };
    auto header = makeHeader(callWith({faceTime()}).get());
    ASSERT_EQ(msgSend<NSInteger>(header, "answeredFaceTimeCallCount"_sel), 1);

    msgSend(header, "setCall:"_sel, callWith({audio()}).get());
    EXPECT_EQ(msgSend<NSInteger>(header, "answeredFaceTimeCallCount"_sel), 0) << "another call";

    auto call = callWith({audio()});
    msgSend(header, "setCall:"_sel, call.get());
    ASSERT_EQ(msgSend<NSInteger>(header, "answeredFaceTimeCallCount"_sel), 0);
    // The header is not told of this change: the list is replaced on the call it already has,
    // without another setCall:, and the next count must still see it.
    call->setCallOccurrences(NSMutableArray::create(NSArray::Objects {faceTime()}).get());
    EXPECT_EQ(msgSend<NSInteger>(header, "answeredFaceTimeCallCount"_sel), 1) << "another list";
}

struct Labels {
    RefPtr<UILabel> time;
    RefPtr<UILabel> kind;
    RefPtr<UILabel> detail;
};

// Builds a row outside any header and picks its labels by position: time, kind, detail. A missing
// or differently typed subview leaves a null, which the caller has to check. The references keep
// the labels alive after the row itself is gone.
Labels summary(const LibraryViewsTest::Occurrence& occurrence)
{
    auto row = makeView<TLVelmoraPersonPhoneHeaderSummaryView>(CGRectMake(0, 0, 285, 15));
    msgSend(row, "setEntry:"_sel, LibraryViewsTest::makeOccurrence(occurrence).get());
    Labels labels;
    auto& subviews = row->subviewList();
    labels.time = subviews.size() > 0 ? dynamicDowncast<UILabel>(subviews[0]) : nullptr;
    labels.kind = subviews.size() > 1 ? dynamicDowncast<UILabel>(subviews[1]) : nullptr;
    labels.detail = subviews.size() > 2 ? dynamicDowncast<UILabel>(subviews[2]) : nullptr;
    return labels;
}

TEST_F(HeaderView, SummaryRowsNameTheKindAndTheDuration)
{
    struct Case {
        Occurrence occurrence;
        const char* kind;
        const char* detail; // nullptr: no detail label
        bool secondLine;
    };
    // The status and type choose the kind word, with a zero duration turning an incoming call into
    // a missed one and an outgoing one into a cancelled one. Status 4 shows no detail even with a
    // duration of 30. In the last case the missing duration reads as 0 seconds, yet the detail
    // label is there and the kind is empty.
    const Case cases[] = {
        {{.status = 1, .type = 16, .duration = 0}, "MISSED_FACETIME_AUDIO", nullptr, false},
        {{.status = 2, .type = 1, .duration = 0}, "CANCELLED", nullptr, false},
        {{.status = 16, .type = 8, .duration = 0}, "CANCELED_FACETIME", nullptr, false},
        {{.status = 2, .type = 1, .duration = 125}, "OUTGOING", "2 MINUTE_UNIT_PLURAL", false},
        {{.status = 1, .type = 8, .duration = 3700, .dataUsage = 2600000}, "INCOMING_FACETIME",
            "1 HOUR_UNIT (3 MB)", true},
        {{.status = 4, .type = 1, .duration = 30}, "ANSWERED_ELSEWHERE", nullptr, false},
        {{.status = 3, .type = 5, .duration = 1}, "INCOMING", "1 SECOND_UNIT", false},
        {{.status = 3, .type = 1, .duration = std::nullopt}, "", "0 SECOND_UNIT", false},
    };
    for (auto& c : cases) {
        Labels labels = summary(c.occurrence);
        ASSERT_TRUE(labels.time && labels.kind) << c.kind;
        EXPECT_EQ(labels.time->frame(), CGRectMake(0, 0, 90, 15));
        EXPECT_EQ(labels.time->font()->name(), "HelveticaNeue");
        auto kindText = labels.kind->text();
        // The kind label may have no text at all; that counts as the empty string of the last
        // case.
        EXPECT_EQ(kindText ? kindText->utf8() : "", c.kind);
        EXPECT_EQ(labels.kind->font()->name(), "HelveticaNeue-Bold");
        CGRect kind = labels.kind->frame();
        // The word is centred 50 points left of the middle of a 320-point screen, whatever its
        // width: at the minimum of 78 it runs from 71 to 149.
        EXPECT_EQ(kind.origin.x, (320 - kind.size.width) * 0.5 - 50);
        EXPECT_GE(kind.size.width, 78);
        ASSERT_EQ(bool(labels.detail), bool(c.detail)) << c.kind;
        if (!c.detail)
            continue;
        EXPECT_EQ(labels.detail->text()->utf8(), c.detail);
        CGRect detail = labels.detail->frame();
        // The detail of an answered FaceTime call moves under the kind word, with the same left
        // edge and width and left-aligned (0). Otherwise it shares the first line and is
        // right-aligned (2) against the row's right edge at 285.
        if (c.secondLine) {
            EXPECT_EQ(detail, CGRectMake(kind.origin.x, 19, kind.size.width, 15));
            EXPECT_EQ(labels.detail->textAlignment(), 0);
        } else {
            EXPECT_EQ(CGRectGetMaxX(detail), 320 - 35);
            EXPECT_GE(detail.size.width, 65);
            EXPECT_GE(detail.origin.x, CGRectGetMaxX(kind)) << "never over the kind word";
            // The detail may be narrower than its text only if it starts within 4 points of the
            // kind word's end, that is, when no room was left to grow.
            bool whole = detail.size.width >= labels.detail->intrinsicContentSize().width;
            EXPECT_TRUE(whole || detail.origin.x <= CGRectGetMaxX(kind) + 4)
                << "cut only where it meets the kind word";
            EXPECT_EQ(labels.detail->textAlignment(), 2);
        }
    }
}

// The narrowest screen (320 points) with the longest details a row can get:
// the detail gives way to the kind word and is cut at its end.
TEST_F(HeaderView, ALongDetailNeverOverlapsTheKind)
{
    // The type is 1 in each case, so the detail has to stay on the first line and compete with the
    // kind word for room.
    const Occurrence occurrences[] = {
        {.status = 2, .type = 1, .duration = 2147483647, .dataUsage = int64_t(5e15)},
        {.status = 1, .type = 1, .duration = 7200, .dataUsage = 999999},
        {.status = 3, .type = 1, .duration = 3599, .dataUsage = 1001},
    };
    for (auto& occurrence : occurrences) {
        Labels labels = summary(occurrence);
        ASSERT_TRUE(labels.kind && labels.detail);
        SCOPED_TRACE(labels.detail->text()->utf8());
        CGRect kind = labels.kind->frame();
        CGRect detail = labels.detail->frame();
        EXPECT_GE(detail.origin.x, CGRectGetMaxX(kind)) << "over the kind word";
        EXPECT_EQ(CGRectGetMaxX(detail), 320 - 35);
        // Guards the test itself: if the text fitted, the checks above would prove nothing about
        // cutting.
        EXPECT_LT(detail.size.width, labels.detail->intrinsicContentSize().width) << "the test's detail fits";
        EXPECT_EQ(labels.detail->lineBreakMode(), NSLineBreakByTruncatingTail);
    }
}

TEST_F(HeaderView, DurationAndDataUsageTexts)
{
    struct Duration {
        int64_t seconds;
        const char* text;
    };
    // The largest whole unit wins and the rest is dropped, not rounded: 119 seconds are 1 minute
    // and 7199 are 1 hour. Zero takes the singular word, like one.
    const Duration durations[] = {{0, "0 SECOND_UNIT"}, {1, "1 SECOND_UNIT"}, {59, "59 SECOND_UNIT_PLURAL"},
        {60, "1 MINUTE_UNIT"}, {119, "1 MINUTE_UNIT"}, {3599, "59 MINUTE_UNIT_PLURAL"}, {3600, "1 HOUR_UNIT"},
        {7199, "1 HOUR_UNIT"}, {7200, "2 HOUR_UNIT_PLURAL"}};
    for (auto& d : durations)
        EXPECT_EQ(TLOccurrenceDurationText(makeOccurrence({.duration = d.seconds}).get())->utf8(), d.text);

    struct Usage {
        int64_t bytes;
        const char* text;
    };
    // Units step by 1000, and only above the limit: 1000 stays in bytes, 1001 becomes 1 kB. Unlike
    // durations, amounts are rounded, so 1600000 gives 2 MB. Beyond terabytes the number just
    // grows, 5e15 / 1e12 = 5000.
    const Usage usages[] = {{1, "1 bytes"}, {1000, "1000 bytes"}, {1001, "1 kB"}, {1000001, "1 MB"},
        {1600000, "2 MB"}, {int64_t(5e15), "5000 TB"}};
    for (auto& u : usages)
        EXPECT_EQ(TLVelmoraPersonPhoneHeaderSummaryView::dataUsageText(u.bytes)->utf8(), u.text);

    // Status 4 is not missed even at zero duration, status 16 is cancelled even when the duration
    // is absent, and a null occurrence is simply not FaceTime.
    EXPECT_TRUE(TLOccurrenceIsMissed(makeOccurrence({.status = 8, .duration = 0}).get()));
    EXPECT_FALSE(TLOccurrenceIsMissed(makeOccurrence({.status = 4, .duration = 0}).get()));
    EXPECT_TRUE(TLOccurrenceIsCancelled(makeOccurrence({.status = 16, .duration = std::nullopt}).get()));
    EXPECT_FALSE(TLOccurrenceIsFaceTime(nullptr));
}

} // namespace
