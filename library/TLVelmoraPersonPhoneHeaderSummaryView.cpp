/*
 * Lays out one row of the call-details header from an occurrence dictionary. Setting the entry
 * stores it and sends initializeViews, which places the time, then the kind word, and stops there
 * for calls that get no detail; otherwise it adds the duration and data used. What the call was
 * comes from the TLOccurrence functions, the words and the date formatter from TLVelmoraUtils. The
 * horizontal positions derive from the screen width, and the detail label of a phone call also
 * depends on the measured kind word, so the kind must be laid out first.
 */
#include "TLVelmoraPersonPhoneHeaderSummaryView.h"

#include <callhistory/CallOccurrenceKeys.h>
#include <callhistory/CallStatusMapping.h>
#include <foundation/NSDate.h>
#include <foundation/NSDateFormatter.h>
#include <foundation/NSLog.h>
#include <uikit/NSParagraphStyle.h>
#include <uikit/NSStringDrawing.h>
#include <uikit/UIApplication.h>
#include <uikit/UIFont.h>
#include <uikit/UIGeometry.h>
#include <uikit/UILabel.h>

#include <algorithm>
#include <cfloat>

#include "TLCallOccurrence.h"
#include "TLVelmoraUtils.h"

VM_DEFINE_CLASS(TLVelmoraPersonPhoneHeaderSummaryView)

void TLVelmoraPersonPhoneHeaderSummaryView::registerClass(
    rt::ClassBuilder<TLVelmoraPersonPhoneHeaderSummaryView>& b)
{
    using View = TLVelmoraPersonPhoneHeaderSummaryView;
    // The file sends initializeViews and the sizeWithString message to itself by these names, so a
    // selector changed here must change there too.
    b.method<&View::entry>("entry");
    b.method<&View::setEntry>("setEntry:");
    b.method<&View::initializeViews>("initializeViews");
    b.method<&View::sizeWithStringWithFontConstrainedToSizeLineBreakMode>(
        "sizeWithString:withFont:constrainedToSize:lineBreakMode:");
    b.method<&View::intrinsicContentSize>("intrinsicContentSize");
    b.ivar<&View::m_entry>("_entry");
}

// An object that is not a dictionary is stored as null, and initializeViews then adds nothing. As
// initializeViews only adds labels and removes none, the header view makes a new row for each
// occurrence.
void TLVelmoraPersonPhoneHeaderSummaryView::setEntry(NSObject* entry)
{
    m_entry = dynamic_cast<NSDictionary*>(entry);
    msgSend(this, "initializeViews"_sel);
}

CGSize TLVelmoraPersonPhoneHeaderSummaryView::sizeWithStringWithFontConstrainedToSizeLineBreakMode(
    NSObject* text, NSObject* font, CGSize size, NSInteger)
{
    auto attributes = NSDictionary::create({{NSFontAttributeName, font}});
    return msgSend<CGRect>(text, "boundingRectWithSize:options:attributes:context:"_sel, size, NSInteger(3),
        attributes.get(), nullptr)
        .size;
}

// The height covers a single line. A FaceTime row with a second line gets its greater height from
// the frame the header view gives it.
CGSize TLVelmoraPersonPhoneHeaderSummaryView::intrinsicContentSize() const
{
    return {UIScreenWidthForStatusBarOrientation() - 35, 15};
}

// 2300000 is divided twice, to 2300 and then 2.3, and reads "2 MB". Exactly 1000 is not above the
// limit and stays "1000 bytes".
RefPtr<NSString> TLVelmoraPersonPhoneHeaderSummaryView::dataUsageText(int64_t bytes)
{
    static const char* const units[] = {"bytes", "kB", "MB", "GB", "TB"};
    double value = double(bytes);
    int index = 0;
    // The index limit stops at the last unit, so larger amounts stay in TB with a greater number.
    while (value > 1000 && index < 4) {
        value /= 1000;
        ++index;
    }
    return NSString::stringWithFormat("%.0f %@", value, NSString::create(units[index]).get());
}

namespace {

RefPtr<UILabel> makeLabel(CGRect frame, const char* fontName)
{
    auto label = makeView<UILabel>(frame);
    msgSend(label, "setClipsToBounds:"_sel, true);
    auto font = msgSend<RefPtr<UIFont>>(
        UIFont::classObject(), "fontWithName:size:"_sel, NSString::create(fontName).get(), 12.0);
    msgSend(label, "setFont:"_sel, font.get());
    return label;
}

// Returns the label key for the kind word, or null when there is none to show. The occurrence must
// not be null, since its duration is looked up directly.
const char* kindKey(const NSDictionary* occurrence)
{
    int64_t type = TLOccurrenceInteger(occurrence, kCHCallOccurrenceCallTypeKey);
    auto pick = [type](const char* video, const char* audio, const char* phone) {
        return type == callhistory::callTypeFaceTimeVideo ? video
            : type == callhistory::callTypeFaceTimeAudio  ? audio
                                                          : phone;
    };
    // The order decides where several tests hold. Missed and cancelled come first; past them an
    // outgoing call has lasted at least one second.
    if (TLOccurrenceIsMissed(occurrence))
        return pick("MISSED_FACETIME", "MISSED_FACETIME_AUDIO", "MISSED");
    if (TLOccurrenceIsCancelled(occurrence))
        return pick("CANCELED_FACETIME", "CANCELED_FACETIME_AUDIO", "CANCELLED");
    // An occurrence without a duration that is neither missed nor cancelled gets no word, because
    // the tests below would otherwise name it as a connected call.
    if (!occurrence->get(kCHCallOccurrenceDurationKey))
        return nullptr;
    if (TLOccurrenceIsOutgoing(occurrence))
        return pick("OUTGOING_FACETIME", "OUTGOING_FACETIME_AUDIO", "OUTGOING");
    if (TLOccurrenceInteger(occurrence, kCHCallOccurrenceCallStatusKey)
        == callhistory::callStatusAnsweredElsewhere)
        return pick("ANSWERED_ELSEWHERE_FACETIME", "ANSWERED_ELSEWHERE_FACETIME_AUDIO", "ANSWERED_ELSEWHERE");
    return pick("INCOMING_FACETIME", "INCOMING_FACETIME_AUDIO", "INCOMING");
}

} // namespace

// Between the kind word and a detail that had to give way.
constexpr CGFloat kindDetailGap = 4;

void TLVelmoraPersonPhoneHeaderSummaryView::initializeViews()
{
    // Also covers an entry of the wrong class, which setEntry turned into null.
    if (!m_entry)
        return;
    const NSDictionary* occurrence = m_entry.get();
    CGFloat screenWidth = UIScreenWidthForStatusBarOrientation();
    Class utils = TLVelmoraUtils::classObject();

    auto timeLabel = makeLabel(CGRectMake(0, 0, 90, 15), "HelveticaNeue");
    msgSend(this, "addSubview:"_sel, timeLabel.get());
    auto formatter = msgSend<RefPtr<NSObject>>(utils, "dateFormatter"_sel);
    // All three options are set before use, as the header view sends the same dateFormatter
    // message and sets them differently. Here they give the time alone.
    msgSend(formatter, "setDateStyle:"_sel, NSDateFormatterNoStyle);
    msgSend(formatter, "setTimeStyle:"_sel, NSDateFormatterShortStyle);
    msgSend(formatter, "setDoesRelativeDateFormatting:"_sel, NO);
    auto date = occurrence->get<NSDate>(kCHCallOccurrenceDateKey);
    msgSend(timeLabel, "setText:"_sel,
        msgSend<RefPtr<NSString>>(formatter, "stringFromDate:"_sel, date.get()).get());

    auto kindLabel = makeLabel(CGRectZero, "HelveticaNeue-Bold");
    bool missed = TLOccurrenceIsMissed(occurrence);
    bool cancelled = TLOccurrenceIsCancelled(occurrence);
    int64_t status = TLOccurrenceInteger(occurrence, kCHCallOccurrenceCallStatusKey);
    // Without a key the label keeps no kind word, but it is still placed, and the detail below can
    // still follow.
    if (const char* key = kindKey(occurrence))
        msgSend(kindLabel, "setText:"_sel,
            msgSend<RefPtr<NSString>>(utils, "localizedLabel:"_sel, NSString::create(key).get()).get());

    // The width is limited to the screen and the height is left open. Measuring goes through the
    // registered message, so an override of it takes effect here.
    auto measure = [&](NSObject* text, UIFont* font) {
        return msgSend<CGSize>(this, "sizeWithString:withFont:constrainedToSize:lineBreakMode:"_sel, text,
            font, CGSizeMake(screenWidth, DBL_MAX), NSInteger(0));
    };
    auto kindText = msgSend<RefPtr<NSString>>(kindLabel, "text"_sel);
    CGFloat kindWidth = measure(kindText.get(), msgSend<RefPtr<UIFont>>(kindLabel, "font"_sel).get()).width;
    // The label is at least 78 wide, and its left edge sits 50 left of where centring would put
    // it. On a screen 320 wide, a short word gives x = (320 - 78) * 0.5 - 50 = 71 and a right edge
    // of 149.
    CGFloat width = kindWidth > 78 ? kindWidth : 78;
    CGRect kindFrame = CGRectMake((screenWidth - width) * 0.5 - 50, 0, width, 15);
    msgSend(kindLabel, "setFrame:"_sel, kindFrame);
    msgSend(this, "addSubview:"_sel, kindLabel.get());
    msgSend(kindLabel, "setTextAlignment:"_sel, NSInteger(NSTextAlignmentLeft));

    // These calls show only the time and the kind word, so the detail label is never made for
    // them.
    if (missed || cancelled || status == callhistory::callStatusAnsweredElsewhere)
        return;

    bool faceTime = TLOccurrenceIsFaceTime(occurrence);
    // For FaceTime this frame is final: a second line, starting at 19, under the kind word and as
    // wide. For a phone call it is a first placement, replaced below once the text has been
    // measured.
    CGRect detailFrame = faceTime ? CGRectMake(kindFrame.origin.x, 19, kindFrame.size.width, 15)
                                  : CGRectMake(screenWidth - 70, 0, 65, 15);
    auto detailLabel = makeLabel(detailFrame, "HelveticaNeue");
    msgSend(this, "addSubview:"_sel, detailLabel.get());

    auto duration = TLOccurrenceDurationText(occurrence);
    int64_t bytes = TLOccurrenceInteger(occurrence, kCHCallOccurrenceDataUsageKey);
    // Missing data usage reads as 0, which leaves the duration without brackets.
    auto detail = bytes >= 1
        ? NSString::stringWithFormat("%@ (%@)", duration.get(), dataUsageText(bytes).get())
        : duration;
    msgSend(detailLabel, "setText:"_sel, detail.get());

    if (faceTime) {
        msgSend(detailLabel, "setTextAlignment:"_sel, NSInteger(NSTextAlignmentLeft));
        return;
    }
    CGSize detailSize = measure(detail.get(), msgSend<RefPtr<UIFont>>(detailLabel, "font"_sel).get());
    NSLog("size: %@", NSStringFromCGSize(detailSize).get());
    // Wide enough for the detail itself, so that a long one is not cut, but
    // never over the kind word: where both do not fit, the detail is cut.
    CGFloat detailWidth = std::max({kindWidth, CGFloat(65), detailSize.width});
    // The row is 35 narrower than the screen, so this is its own right edge.
    CGFloat rightEdge = screenWidth - 35;
    // On a screen 320 wide with the kind word ending at 149, the room is 285 - 149 - 4 = 132. A
    // detail 150 wide is cut to 132 and starts at 153, just past the gap. The lower limit of 0
    // keeps a very long kind word from giving a negative width.
    CGFloat room = std::max<CGFloat>(0, rightEdge - CGRectGetMaxX(kindFrame) - kindDetailGap);
    detailWidth = std::min(detailWidth, room);
    CGRect frame = CGRectMake(rightEdge - detailWidth, 0, detailWidth, 15);
    msgSend(detailLabel, "setLineBreakMode:"_sel, NSInteger(NSLineBreakByTruncatingTail));
    NSLog("labelFrame: %@", NSStringFromCGRect(frame).get());
    msgSend(detailLabel, "setFrame:"_sel, frame);
    msgSend(detailLabel, "setTextAlignment:"_sel, NSInteger(NSTextAlignmentRight));
}
