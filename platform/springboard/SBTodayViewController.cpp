/*
 * Shows the current date in one label. loadView builds the label and fills it, and viewWillAppear
 * fills it again, both through showToday, so a view that stays loaded past midnight is right the
 * next time it appears.
 */
#include "SBTodayViewController.h"

#include <foundation/NSDate.h>
#include <foundation/NSDateFormatter.h>
#include <foundation/NSString.h>
#include <uikit/UIColor.h>
#include <uikit/UIFont.h>

VM_DEFINE_CLASS(SBTodayViewController)

void SBTodayViewController::registerClass(rt::ClassBuilder<SBTodayViewController>& b)
{
    using C = SBTodayViewController;
    b.method<&C::init>("init");
    b.method<&C::loadView>("loadView");
    b.method<&C::viewWillAppear>("viewWillAppear:");
}

RefPtr<NSObject> SBTodayViewController::init()
{
    auto self = msgSendSuper<RefPtr<NSObject>>(
        this, UIViewController::classObject(), "initWithNibName:bundle:"_sel, nullptr, nullptr);
    if (self)
        msgSend(this, "setTitle:"_sel, NSString::create("Today").get());
    return self;
}

void SBTodayViewController::loadView()
{
    // Only a starting size, which the container may change. The label is 320 - 15 - 15 = 290 wide,
    // and its flexible width keeps both margins: in a view 375 wide it becomes 345.
    auto view = makeView(CGRectMake(0, 0, 320, 480));
    view->setOpaque(false);
    m_dateLabel = makeView<UILabel>(CGRectMake(15, 12, 290, 30));
    m_dateLabel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    msgSend(m_dateLabel, "setFont:"_sel, UIFont::systemFont(24).get());
    msgSend(m_dateLabel, "setTextColor:"_sel, UIColor::whiteColor(nullptr).get());
    msgSend(m_dateLabel, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
    m_dateLabel->setOpaque(false);
    view->addSubview(m_dateLabel.get());
    msgSend(this, "setView:"_sel, view.get());
    // Comes after the label exists, so the view has its text even if it is loaded outside an
    // appearance.
    showToday();
}

void SBTodayViewController::viewWillAppear(bool)
{
    showToday();
}

void SBTodayViewController::showToday()
{
    // The label is made in loadView; until then there is nothing to fill.
    if (!m_dateLabel)
        return;
    auto formatter = NSDateFormatter::create();
    // The full style spells out weekday, month, day and year, and the time is left out.
    formatter->setDateStyle(NSDateFormatterFullStyle);
    formatter->setTimeStyle(NSDateFormatterNoStyle);
    msgSend(m_dateLabel, "setText:"_sel, formatter->stringFromDate(NSDate::date().get()).get());
}
