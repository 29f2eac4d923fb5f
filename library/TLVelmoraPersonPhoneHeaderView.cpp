/*
 * Builds the header of a call: a thin line at top and bottom, the date of the first occurrence,
 * and a row for each occurrence, made only as it comes into view. setCall: clears the old content
 * and sends initializeViews, which makes the first screenful; layoutSubviews later continues from
 * the stored list, row index and next row position. The height is computed from the whole list, so
 * it does not depend on how many rows exist yet.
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

#include <algorithm>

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
    b.method<&View::layoutSubviews>("layoutSubviews");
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
    // initializeViews returns before setting these when the new call has no occurrences; without
    // the reset, a later layout would go on adding rows of the old call.
    m_rowsOf = nullptr;
    m_rowsMade = 0;
    m_countedList = nullptr;
    auto subviews = subviewList();
    for (auto& subview : subviews)
        msgSend(subview, "removeFromSuperview"_sel);
    msgSend(this, "initializeViews"_sel);
}

NSInteger TLVelmoraPersonPhoneHeaderView::answeredFaceTimeCallCount() const
{
    auto list = occurrences();
    // The count is reused while the list is the same object with the same length, so a list that
    // grew in place is counted again.
    if (list && list == m_countedList && list->count() == m_countedLength)
        return m_countedFaceTime;
    NSInteger count = 0;
    if (list) {
        for (auto& object : *list) {
            auto* occurrence = dynamic_cast<NSDictionary*>(object.get());
            if (TLOccurrenceIsFaceTime(occurrence) && !TLOccurrenceIsCancelled(occurrence)
                && !TLOccurrenceIsMissed(occurrence))
                ++count;
        }
    }
    // Held, so that no other list can come to stand at its address.
    m_countedList = list;
    m_countedLength = list ? list->count() : 0;
    m_countedFaceTime = count;
    return count;
}

namespace {

// The header's height, in single precision as the layout computes it.
CGFloat headerHeight(NSInteger occurrences, NSInteger answeredFaceTime)
{
    float n = float(occurrences);
    float f = float(answeredFaceTime);
    // Three occurrences with one answered FaceTime call give 38 + 38 + 30 + 17 + 11.5 = 134.5. An
    // empty list gives 41, as the gap term becomes -8.5.
    return 38.0f + 38.0f * f + 15.0f * (n - f) + 8.5f * (n - 1) + 11.5f;
}

} // namespace

CGSize TLVelmoraPersonPhoneHeaderView::sizeThatFits(CGSize) const
{
    auto list = occurrences();
    NSInteger count = list ? NSInteger(list->count()) : 0;
    NSInteger faceTime = msgSend<NSInteger>(this, "answeredFaceTimeCallCount"_sel);
    // The proposed size is ignored, which is why intrinsicContentSize can pass zero. A screen 320
    // wide gives 285.
    return {UIScreenWidthForStatusBarOrientation() - 35, headerHeight(count, faceTime)};
}

CGSize TLVelmoraPersonPhoneHeaderView::intrinsicContentSize() const
{
    return msgSend<CGSize>(this, "sizeThatFits:"_sel, CGSizeZero);
}

void TLVelmoraPersonPhoneHeaderView::initializeViews()
{
    auto list = occurrences();
    if (!list || list->count() < 1)
        return;
    NSInteger faceTime = msgSend<NSInteger>(this, "answeredFaceTimeCallCount"_sel);
    CGFloat width = UIScreenWidthForStatusBarOrientation() - 35;
    CGFloat height = headerHeight(NSInteger(list->count()), faceTime);
    auto gray = msgSend<RefPtr<UIColor>>(UIColor::classObject(), "lightGrayColor"_sel);

    auto topLine = makeView(CGRectMake(0, 0, width, 0.5));
    msgSend(topLine, "setBackgroundColor:"_sel, gray.get());
    msgSend(this, "addSubview:"_sel, topLine.get());
    // Placed from the full computed height, so it need not move when further rows are added.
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
    auto formatter = msgSend<RefPtr<NSObject>>(TLVelmoraUtils::classObject(), "dateFormatter"_sel);
    // The styles are set at each use, so no earlier settings of the formatter matter. The relative
    // setting lets a recent date read as a word such as "Today".
    msgSend(formatter, "setDateStyle:"_sel, NSDateFormatterLongStyle);
    msgSend(formatter, "setTimeStyle:"_sel, NSDateFormatterNoStyle);
    msgSend(formatter, "setDoesRelativeDateFormatting:"_sel, YES);
    auto first = list->objectAs<NSDictionary>(0);
    // The label stands for the first occurrence alone; an entry that is not a dictionary leaves
    // the date null.
    auto date = first ? first->get<NSDate>(kCHCallOccurrenceDateKey) : nullptr;
    msgSend(dateLabel, "setText:"_sel,
        msgSend<RefPtr<NSString>>(formatter, "stringFromDate:"_sel, date.get()).get());

    // This state must be set before makeRowsAbove, which reads it and advances it.
    m_rowsOf = list;
    m_rowsMade = 0;
    // The date label ends at 12.5 + 17 = 29.5; the first row starts 8 points below.
    m_nextRowY = 37.5;
    m_rowWidth = width;
    // A card shows the header from its top: a screenful is the most that can show.
    CGRect screen = UIScreenBoundsForStatusBarOrientation();
    // The longer side covers both orientations, so turning the device does not call for a larger
    // first batch.
    makeRowsAbove(std::max(screen.size.width, screen.size.height));
}

void TLVelmoraPersonPhoneHeaderView::makeRowsAbove(CGFloat bottom)
{
    if (!m_rowsOf)
        return;
    const auto& list = m_rowsOf->objects();
    // Resumes where the last call stopped, so repeating it with the same bottom adds nothing. Rows
    // 15 high start at 37.5, 60.5 and 83.5; with a bottom of 80, two are made and the third waits.
    for (; m_rowsMade < list.size() && m_nextRowY < bottom; ++m_rowsMade) {
        auto* occurrence = dynamic_cast<NSDictionary*>(list[m_rowsMade].get());
        CGFloat rowHeight = 15;
        // A FaceTime call that lasted gets the height of two lines. An entry that is not a
        // dictionary still takes a row, 15 high.
        if (TLOccurrenceIsFaceTime(occurrence))
            rowHeight = TLOccurrenceInteger(occurrence, kCHCallOccurrenceDurationKey) > 0 ? 38 : 15;
        auto row = makeView<TLVelmoraPersonPhoneHeaderSummaryView>(
            CGRectMake(0, m_nextRowY, m_rowWidth, rowHeight));
        msgSend(row, "setEntry:"_sel, occurrence);
        msgSend(this, "addSubview:"_sel, row.get());
        m_nextRowY = m_nextRowY + rowHeight + 8;
    }
}

// The lowest point of this view that is in view: its own bottom, or higher
// where an ancestor clips.
CGFloat TLVelmoraPersonPhoneHeaderView::bottomInView() const
{
    CGFloat bottom = bounds().size.height;
    for (auto ancestor = superview(); ancestor; ancestor = ancestor->superview()) {
        // An ancestor that does not clip hides nothing, so it sets no limit.
        if (!ancestor->clipsToBounds())
            continue;
        // In this view's coordinates the clipping edge compares directly with the row positions.
        // It can be negative when the header lies wholly below the visible area, and then no row
        // is made.
        CGRect shown = convertRectFromView(ancestor->bounds(), ancestor.get());
        bottom = std::min(bottom, shown.origin.y + shown.size.height);
    }
    return bottom;
}

void TLVelmoraPersonPhoneHeaderView::layoutSubviews()
{
    msgSendSuper(this, UIView::classObject(), "layoutSubviews"_sel);
    // Adding rows can ask for another layout; that pass finds nothing left above the same bottom,
    // so the process settles.
    makeRowsAbove(bottomInView());
}
