/*
 * Builds the header that lists the occurrences of one call: a thin line at top and bottom, the
 * date, and a summary row for each occurrence. Setting the call clears the old subviews and sends
 * initializeViews. The reported size and the bottom line both come from headerHeight, but the rows
 * are stacked by their own running position. A change to row heights or gaps therefore has to be
 * made in both places.
 */
#include "TLVelmoraPersonPhoneHeaderView.h"

#include <callhistory/CallOccurrenceKeys.h>
#include <foundation/NSDateFormatter.h>
#include <uikit/UIApplication.h>
#include <uikit/UIColor+Drawing.h>
#include <uikit/UIFont.h>
#include <uikit/UILabel.h>

#include "TLCallOccurrence.h"
#include "TLVelmoraPersonPhoneHeaderSummaryView.h"
#include "TLVelmoraUtils.h"

VM_DEFINE_CLASS(TLVelmoraPersonPhoneHeaderView)

void TLVelmoraPersonPhoneHeaderView::registerClass(rt::ClassBuilder<TLVelmoraPersonPhoneHeaderView>& b)
{
    using View = TLVelmoraPersonPhoneHeaderView;
    b.method<&View::call>("call");
    b.method<&View::setCall>("setCall:");
    b.method<&View::initializeViews>("initializeViews");
    b.method<&View::answeredFaceTimeCallCount>("answeredFaceTimeCallCount");
    b.method<&View::sizeThatFits>("sizeThatFits:");
    b.method<&View::intrinsicContentSize>("intrinsicContentSize");
    b.ivar<&View::m_call>("_call");
}

RefPtr<NSArray> TLVelmoraPersonPhoneHeaderView::occurrences() const
{
    return msgSend<RefPtr<NSArray>>(m_call, "callOccurrences"_sel);
}

void TLVelmoraPersonPhoneHeaderView::setCall(NSObject* call)
{
    // An object of another class is stored as null.
    m_call = dynamic_cast<CHRecentCall*>(call);
    // The subviews are taken into a local list first, since removing one changes the view's own
    // list during the loop. They go before the rebuild, so a call without occurrences leaves the
    // header empty.
    auto subviews = subviewList();
    for (auto& subview : subviews)
        msgSend(subview, "removeFromSuperview"_sel);
    msgSend(this, "initializeViews"_sel);
}

// Counts the FaceTime occurrences that were neither missed nor cancelled, for which headerHeight
// reckons 38 instead of 15. An element that is not a dictionary becomes null, which the
// TLOccurrence functions accept.
NSInteger TLVelmoraPersonPhoneHeaderView::answeredFaceTimeCallCount() const
{
    NSInteger count = 0;
    if (auto list = occurrences()) {
        for (auto& object : *list) {
            auto* occurrence = dynamic_cast<NSDictionary*>(object.get());
            if (TLOccurrenceIsFaceTime(occurrence) && !TLOccurrenceIsCancelled(occurrence)
                && !TLOccurrenceIsMissed(occurrence))
                ++count;
        }
    }
    return count;
}

namespace {

// The header's height, in single precision as the layout computes it.
CGFloat headerHeight(NSInteger occurrences, NSInteger answeredFaceTime)
{
    // Three occurrences, one of them answered FaceTime, give 38 + 38 + 15 * 2 + 8.5 * 2 + 11.5 =
    // 134.5. With none, the factor n - 1 is -1 and the height is 38 - 8.5 + 11.5 = 41.
    float n = float(occurrences);
    float f = float(answeredFaceTime);
    return 38.0f + 38.0f * f + 15.0f * (n - f) + 8.5f * (n - 1) + 11.5f;
}

} // namespace

// The size offered is ignored: the width follows the screen and the height the call. The count is
// asked for by message, so an override takes effect.
CGSize TLVelmoraPersonPhoneHeaderView::sizeThatFits(CGSize) const
{
    auto list = occurrences();
    NSInteger count = list ? NSInteger(list->count()) : 0;
    NSInteger faceTime = msgSend<NSInteger>(this, "answeredFaceTimeCallCount"_sel);
    return {UIScreenWidthForStatusBarOrientation() - 35, headerHeight(count, faceTime)};
}

// Any argument would do, as sizeThatFits does not read it.
CGSize TLVelmoraPersonPhoneHeaderView::intrinsicContentSize() const
{
    return msgSend<CGSize>(this, "sizeThatFits:"_sel, CGSizeZero);
}

void TLVelmoraPersonPhoneHeaderView::initializeViews()
{
    auto list = occurrences();
    // Without this check the header would draw its lines and an empty date for a call that has
    // nothing to list.
    if (!list || list->count() < 1)
        return;
    NSInteger faceTime = msgSend<NSInteger>(this, "answeredFaceTimeCallCount"_sel);
    CGFloat width = UIScreenWidthForStatusBarOrientation() - 35;
    CGFloat height = headerHeight(NSInteger(list->count()), faceTime);
    auto gray = msgSend<RefPtr<UIColor>>(UIColor::classObject(), "lightGrayColor"_sel);

    auto topLine = makeView(CGRectMake(0, 0, width, 0.5));
    msgSend(topLine, "setBackgroundColor:"_sel, gray.get());
    msgSend(this, "addSubview:"_sel, topLine.get());
    // Starts half a point above the computed height, so that the line ends exactly on the lower
    // edge.
    auto bottomLine = makeView(CGRectMake(0, height - 0.5, width, 0.5));
    msgSend(bottomLine, "setBackgroundColor:"_sel, gray.get());
    msgSend(this, "addSubview:"_sel, bottomLine.get());

    auto dateLabel = makeView<UILabel>(CGRectMake(0, 12.5, width - 40, 17));
    msgSend(dateLabel, "setClipsToBounds:"_sel, true);
    msgSend(dateLabel, "setFont:"_sel,
        msgSend<RefPtr<UIFont>>(
            UIFont::classObject(), "fontWithName:size:"_sel, NSString::create("HelveticaNeue").get(), 14.0)
            .get());
    msgSend(this, "addSubview:"_sel, dateLabel.get());
    // The date text is made before the rows are built, because each row with an entry sends the
    // same dateFormatter message and sets its own styles. Relative formatting lets recent days
    // read as words such as today.
    auto formatter = msgSend<RefPtr<NSObject>>(TLVelmoraUtils::classObject(), "dateFormatter"_sel);
    msgSend(formatter, "setDateStyle:"_sel, NSDateFormatterLongStyle);
    msgSend(formatter, "setTimeStyle:"_sel, NSDateFormatterNoStyle);
    msgSend(formatter, "setDoesRelativeDateFormatting:"_sel, YES);
    // The first occurrence gives the date for the whole header; the rows show only times.
    auto first = list->objectAs<NSDictionary>(0);
    auto date = first ? first->get<NSDate>(kCHCallOccurrenceDateKey) : nullptr;
    msgSend(dateLabel, "setText:"_sel,
        msgSend<RefPtr<NSString>>(formatter, "stringFromDate:"_sel, date.get()).get());

    // Each row starts 8 below the one before. Rows of 15, 38 and 15 begin at 37.5, 60.5 and 106.5.
    CGFloat y = 37.5;
    for (auto& object : *list) {
        auto* occurrence = dynamic_cast<NSDictionary*>(object.get());
        CGFloat rowHeight = 15;
        // A FaceTime row with a duration needs room for its second line, which begins at 19 and is
        // 15 high; the other rows have one line.
        if (TLOccurrenceIsFaceTime(occurrence))
            rowHeight = TLOccurrenceInteger(occurrence, kCHCallOccurrenceDurationKey) > 0 ? 38 : 15;
        auto row = makeView<TLVelmoraPersonPhoneHeaderSummaryView>(CGRectMake(0, y, width, rowHeight));
        // An element that is not a dictionary arrives here as null: its row stays without labels
        // but still takes up its space.
        msgSend(row, "setEntry:"_sel, occurrence);
        msgSend(this, "addSubview:"_sel, row.get());
        y = y + rowHeight + 8;
    }
}
