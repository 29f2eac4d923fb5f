/*
 * Paints a whole call row with string and image drawing instead of subviews. Setting a record asks
 * for a redraw, and drawRect passes on to drawEntryOnCell while the weakly held record is alive.
 * That method takes its strings from TLVelmoraRowTexts, measures them through the sizes cached
 * there and places them at fixed offsets. The horizontal layout comes from the screen width, the
 * vertical one from the view's own height.
 */
#include "TLVelmoraTableViewCellContentView.h"

#include <foundation/NSDateFormatter.h>
#include <foundation/NSDictionary.h>
#include <uikit/NSParagraphStyle.h>
#include <uikit/NSStringDrawing.h>
#include <uikit/UIApplication.h>
#include <uikit/UIColor.h>
#include <uikit/UIFont.h>
#include <uikit/UIImage.h>
#include <uikit/UITableViewCell.h>

#include <algorithm>
#include <cfloat>

#include "TLVelmoraRowTexts.h"
#include "TLVelmoraUtils.h"

VM_DEFINE_CLASS(TLVelmoraTableViewCellContentView)

void TLVelmoraTableViewCellContentView::registerClass(rt::ClassBuilder<TLVelmoraTableViewCellContentView>& b)
{
    using View = TLVelmoraTableViewCellContentView;
    // Drawing and measuring go through these selectors rather than direct calls, so each must stay
    // registered under the name used below.
    b.method<&View::initWithFrame>("initWithFrame:");
    b.method<&View::isHighlighted>("isHighlighted");
    b.method<&View::setHighlighted>("setHighlighted:");
    b.method<&View::isSelected>("isSelected");
    b.method<&View::setSelected>("setSelected:");
    b.method<&View::isEditing>("isEditing");
    b.method<&View::setEditing>("setEditing:");
    b.method<&View::entry>("entry");
    b.method<&View::setEntry>("setEntry:");
    b.method<&View::drawRect>("drawRect:");
    b.method<&View::drawEntryOnCell>("drawEntryOnCell:");
    b.method<&View::drawInRectFontLineBreakModeAlignmentColorFrame>(
        "drawInRect:font:lineBreakMode:alignment:color:frame:");
    b.method<&View::sizeWithStringWithFontConstrainedToSizeLineBreakMode>(
        "sizeWithString:withFont:constrainedToSize:lineBreakMode:");
    b.method<&View::tableViewCell>("tableViewCell");
    b.ivar<&View::m_highlighted>("_highlighted");
    b.ivar<&View::m_selected>("_selected");
    b.ivar<&View::m_editing>("_editing");
}

RefPtr<NSObject> TLVelmoraTableViewCellContentView::initWithFrame(CGRect frame)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(this, UIView::classObject(), "initWithFrame:"_sel, frame);
    if (!self)
        return nullptr;
    msgSend(self, "setOpaque:"_sel, true);
    msgSend(self, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
    return self;
}

void TLVelmoraTableViewCellContentView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    msgSend(this, "setNeedsDisplay"_sel);
}

void TLVelmoraTableViewCellContentView::setEntry(NSObject* entry)
{
    // Nil or an object of another class clears the entry, and the redraw then leaves the row
    // empty.
    m_entry = dynamic_cast<CHRecentCall*>(entry);
    msgSend(this, "setNeedsDisplay"_sel);
}

void TLVelmoraTableViewCellContentView::drawRect(CGRect rect)
{
    if (!m_entry.get())
        return;
    msgSend(this, "drawEntryOnCell:"_sel, rect);
}

void TLVelmoraTableViewCellContentView::drawInRectFontLineBreakModeAlignmentColorFrame(NSObject* text,
    NSObject* font, NSInteger lineBreakMode, NSInteger alignment, NSObject* color, CGRect frame)
{
    // The default style is shared and immutable, so the modes are set on a copy.
    auto style = msgSend<RefPtr<NSMutableParagraphStyle>>(
        NSParagraphStyle::defaultParagraphStyle(), "mutableCopy"_sel);
    msgSend(style, "setLineBreakMode:"_sel, lineBreakMode);
    msgSend(style, "setAlignment:"_sel, alignment);
    auto attributes = NSDictionary::create({{NSFontAttributeName, font},
        {NSParagraphStyleAttributeName, style}, {NSForegroundColorAttributeName, color}});
    msgSend(text, "drawInRect:withAttributes:"_sel, frame, attributes.get());
}

// The line-fragment option makes the text wrap at size.width; without it the text would be
// measured as a single line. A long text can therefore come back several lines high, and callers
// limit the height themselves.
CGSize TLVelmoraTableViewCellContentView::sizeWithStringWithFontConstrainedToSizeLineBreakMode(
    NSObject* text, NSObject* font, CGSize size, NSInteger)
{
    auto attributes = NSDictionary::create({{NSFontAttributeName, font}});
    NSInteger options = NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading;
    return msgSend<CGRect>(text, "boundingRectWithSize:options:attributes:context:"_sel, size, options,
        attributes.get(), nullptr)
        .size;
}

// Climbs through all ancestors because the cell isn't the direct parent: its content view lies
// between. Nil while the view is outside a cell.
RefPtr<UITableViewCell> TLVelmoraTableViewCellContentView::tableViewCell() const
{
    for (auto view = superview(); view; view = view->superview()) {
        if (auto cell = dynamicDowncast<UITableViewCell>(view))
            return cell;
    }
    return nullptr;
}

namespace {

// Gives a time for today, a relative name for yesterday, a weekday for the last seven days and a
// short date before that. It is handed to TLVelmoraRowTexts::forRecord, which calls it only when
// no kept texts hold.
RefPtr<NSString> timeText(CHRecentCall* call)
{
    auto formatter = msgSend<RefPtr<NSObject>>(TLVelmoraUtils::classObject(), "dateFormatter"_sel);
    auto date = msgSend<RefPtr<NSDate>>(call, "date"_sel);
    bool today = msgSend<BOOL>(date, "isToday"_sel);
    msgSend(formatter, "setTimeStyle:"_sel, today ? NSDateFormatterShortStyle : NSDateFormatterNoStyle);
    // A pattern left from an earlier weekday text would override the styles, so it is cleared
    // before they are chosen.
    msgSend(formatter, "setDateFormat:"_sel, nullptr);
    if (today) {
        msgSend(formatter, "setDateStyle:"_sel, NSDateFormatterNoStyle);
        msgSend(formatter, "setDoesRelativeDateFormatting:"_sel, YES);
    } else if (msgSend<BOOL>(date, "isYesterday"_sel)) {
        // Tested before the seven-day check, so yesterday gets its relative name even where that
        // check would accept it too.
        msgSend(formatter, "setDateStyle:"_sel, NSDateFormatterShortStyle);
        msgSend(formatter, "setDoesRelativeDateFormatting:"_sel, YES);
    } else if (msgSend<BOOL>(date, "dayOccuredDuringLast7Days"_sel)) {
        // EEEE is the full weekday name, such as "Tuesday". Relative formatting is turned off
        // because it works with styles, not with a custom pattern.
        msgSend(formatter, "setDateFormat:"_sel, NSString::create("EEEE").get());
        msgSend(formatter, "setDoesRelativeDateFormatting:"_sel, NO);
    } else {
        msgSend(formatter, "setDateStyle:"_sel, NSDateFormatterShortStyle);
        msgSend(formatter, "setDoesRelativeDateFormatting:"_sel, YES);
    }
    return msgSend<RefPtr<NSString>>(formatter, "stringFromDate:"_sel, date.get());
}

} // namespace

// Ignores the dirty rectangle and draws the full row. The order of steps matters: the count and
// time are measured first, because the name gets what they leave.
void TLVelmoraTableViewCellContentView::drawEntryOnCell(CGRect)
{
    // The strong reference keeps the record alive until drawing ends. The check is repeated
    // because this method can be called without drawRect.
    RefPtr<CHRecentCall> call = m_entry.get();
    if (!call)
        return;
    CGFloat height = msgSend<CGRect>(this, "frame"_sel).size.height;
    auto white = UIColor::create(1, 1, 1, 0.98);
    auto mainColor = msgSend<BOOL>(call, "isMissed"_sel) ? UIColor::create(0.8, 0.2, 0.2, 1) : white;
    auto font17 = msgSend<RefPtr<UIFont>>(UIFont::classObject(), "systemFontOfSize:"_sel, 17.0);
    auto font14 = msgSend<RefPtr<UIFont>>(UIFont::classObject(), "systemFontOfSize:"_sel, 14.0);
    auto font12 = msgSend<RefPtr<UIFont>>(UIFont::classObject(), "systemFontOfSize:"_sel, 12.0);
    auto measure = [&](NSObject* text, UIFont* font, CGSize size, NSInteger mode) {
        return msgSend<CGSize>(
            this, "sizeWithString:withFont:constrainedToSize:lineBreakMode:"_sel, text, font, size, mode);
    };
    auto draw = [&](NSObject* text, UIFont* font, NSInteger mode, NSInteger alignment, UIColor* color,
                    CGRect frame) {
        msgSend(this, "drawInRect:font:lineBreakMode:alignment:color:frame:"_sel, text, font, mode, alignment,
            color, frame);
    };

    auto occurrences = msgSend<RefPtr<NSArray>>(call, "callOccurrences"_sel);
    // No occurrences counts as 0, which yields no count text, just as a single call does.
    NSInteger count = occurrences ? NSInteger(occurrences->count()) : 0;
    auto texts = TLVelmoraRowTexts::forRecord(call.get(), count, timeText);
    RefPtr<NSString> countText = texts->countText();
    CGFloat countBoxWidth = 0;
    CGFloat countHeight = 0;
    if (countText) {
        // The division is on integers, so the limit stays at 60 up to a count of 10999 and becomes
        // 66 at 11000.
        CGFloat maximumWidth = std::max<CGFloat>(60, 6 * CGFloat(count / 1000));
        CGSize size = texts->countSize.in({maximumWidth, 22}, [&] {
            return measure(countText.get(), font17.get(), {maximumWidth, 22}, NSLineBreakByWordWrapping);
        });
        // The extra 20 points are reserved along with the text. Without a count the box stays 0
        // and the name gets the room.
        countBoxWidth = size.width + 20;
        countHeight = size.height;
    }

    // A 375-point screen gives 335. Rotation changes this value and with it the constraints below,
    // so the cached sizes are measured again.
    CGFloat width = UIScreenWidthForStatusBarOrientation() - 40;
    auto time = texts->time();
    // DBL_MAX leaves the height free. It compares equal to itself, so it works as part of the
    // cached constraint.
    CGFloat timeWidth
        = texts->timeSize
              .in({width, DBL_MAX},
                  [&] {
                      return measure(time.get(), font14.get(), {width, DBL_MAX}, NSLineBreakByWordWrapping);
                  })
              .width;

    msgSend(mainColor, "set"_sel);
    if (auto image = msgSend<RefPtr<UIImage>>(call, "callImage"_sel)) {
        // Both kinds are 12 wide and centred vertically: in a row 60 high, a video image starts at
        // 25.5 and the others at 24.
        CGFloat imageHeight = msgSend<BOOL>(call, "isFaceTimeVideoCall"_sel) ? 9 : 12;
        msgSend(image, "drawInRect:"_sel, CGRectMake(11, (height - imageHeight) / 2, 12, imageHeight));
    }

    // Depends on the count and the time, so a new count box width makes the name be measured again
    // even when its size was copied from older texts.
    CGFloat room = width - countBoxWidth - timeWidth;
    auto name = texts->name();
    CGSize nameSize = texts->nameSize.in({room, 20000}, [&] {
        return measure(name.get(), font17.get(), {room, 20000}, NSLineBreakByWordWrapping);
    });
    // The 49 points cover the 34 before the name and a gap after it. With width 335, a time 40
    // wide and no count, room is 295 and the name at most 246, ending at 280; on a phone the time
    // starts at 287.
    CGFloat nameWidth = nameSize.width < room - 49 ? nameSize.width : room - 49;
    // A name that wrapped while measured is still held to one line, and its tail is cut when it
    // doesn't fit.
    CGFloat nameHeight = nameSize.height < 20.5 ? nameSize.height : 20.5;
    draw(name.get(), font17.get(), NSLineBreakByTruncatingTail, NSTextAlignmentLeft, mainColor.get(),
        CGRectMake(34, 8, nameWidth, nameHeight));

    msgSend(white, "set"_sel);
    if (countText) {
        // Starts 5 points after the drawn name, not the measured one, so it follows a shortened
        // name: a width of 100 puts it at 139.
        draw(countText.get(), font17.get(), NSLineBreakByTruncatingMiddle, NSTextAlignmentLeft, white.get(),
            CGRectMake(34 + nameWidth + 5, 8, countBoxWidth, countHeight < 20.5 ? countHeight : 20.5));
    }

    bool iPad = msgSend<bool>(TLVelmoraUtils::classObject(), "isIPad"_sel);
    // Leaves a right margin of 8 points, or 12 on an iPad, inside the reduced width.
    CGFloat timeX = width - timeWidth - (iPad ? 12 : 8);
    draw(time.get(), font14.get(), NSLineBreakByTruncatingMiddle, NSTextAlignmentRight, white.get(),
        CGRectMake(timeX, (height - 17) / 2, timeWidth, 17));

    // The label has its own line, but its width is measured in the same room as the name, so it
    // wraps by the same limit.
    auto label = texts->label();
    CGSize labelSize = texts->labelSize.in({room, 20000}, [&] {
        return measure(label.get(), font12.get(), {room, 20000}, NSLineBreakByWordWrapping);
    });
    // Placed from the bottom edge: in a row 60 high it spans 36.5 to 51, below the name, which
    // ends at 28.5 at the latest. The fixed height shows one line however many were measured.
    draw(label.get(), font12.get(), NSLineBreakByTruncatingMiddle, NSTextAlignmentLeft, white.get(),
        CGRectMake(34, height - 23.5, labelSize.width < width - 10 ? labelSize.width : width - 10, 14.5));
}
