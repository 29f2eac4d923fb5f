/*
 * Runs a sheet of stacked button rows from its setup to the delegate's answer. Showing it places
 * it along the bottom of a view and adds it to a list that keeps it alive. A touch that starts and
 * ends on the same row clicks that button, which tells the delegate and then dismisses the sheet;
 * dismissal takes it out of the view and the list. Sizing, hit testing and drawing each count the
 * title as a row above the buttons and use the same row height, so they must change together.
 */
#include "UIActionSheet.h"

#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>

#include <foundation/NSDictionary.h>

#include <algorithm>

#include "NSStringDrawing.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UITouch.h"

VM_DEFINE_CLASS(UIActionSheet)

void UIActionSheet::registerClass(rt::ClassBuilder<UIActionSheet>& b)
{
    b.method<&UIActionSheet::initWithTitleDelegateCancelDestructiveOther>(
        "initWithTitle:delegate:cancelButtonTitle:destructiveButtonTitle:otherButtonTitles:");
    b.method<&UIActionSheet::title>("title");
    b.method<&UIActionSheet::delegate>("delegate");
    b.method<&UIActionSheet::setDelegate>("setDelegate:");
    b.method<&UIActionSheet::numberOfButtons>("numberOfButtons");
    b.method<&UIActionSheet::addButtonWithTitle>("addButtonWithTitle:");
    b.method<&UIActionSheet::buttonTitleAtIndex>("buttonTitleAtIndex:");
    b.method<&UIActionSheet::cancelButtonIndex>("cancelButtonIndex");
    b.method<&UIActionSheet::setCancelButtonIndex>("setCancelButtonIndex:");
    b.method<&UIActionSheet::destructiveButtonIndex>("destructiveButtonIndex");
    b.method<&UIActionSheet::firstOtherButtonIndex>("firstOtherButtonIndex");
    b.method<&UIActionSheet::isVisible>("isVisible");
    b.method<&UIActionSheet::showInView>("showInView:");
    b.method<&UIActionSheet::showFromRectInViewAnimated>("showFromRect:inView:animated:");
    b.method<&UIActionSheet::dismissWithClickedButtonIndexAnimated>(
        "dismissWithClickedButtonIndex:animated:");
    b.method<&UIActionSheet::drawRect>("drawRect:");
    b.method<&UIActionSheet::touchesBegan>("touchesBegan:withEvent:");
    b.method<&UIActionSheet::touchesEnded>("touchesEnded:withEvent:");
    b.method<&UIActionSheet::touchesCancelled>("touchesCancelled:withEvent:");
}

namespace {

// The sheets on screen, kept alive while they wait for an answer (main thread only).
std::vector<RefPtr<UIActionSheet>>& shown()
{
    static constinit rt::ProcessWide<std::vector<RefPtr<UIActionSheet>>> sheets;
    return sheets.get();
}

} // namespace

RefPtr<NSObject> UIActionSheet::initWithTitleDelegateCancelDestructiveOther(NSObject* title,
    NSObject* delegate, NSObject* cancelButtonTitle, NSObject* destructiveButtonTitle,
    NSObject* otherButtonTitles)
{
    // The frame starts empty because the size depends on the number of rows; show works it out
    // from the view.
    auto self = msgSendSuper<RefPtr<NSObject>>(this, UIView::classObject(), "initWithFrame:"_sel, CGRectZero);
    if (!self)
        return nullptr;
    setOpaque(false);
    setBackgroundColor(UIColor::create(0.97, 0.97, 0.97, 0.98).get());
    m_title = dynamicDowncast<NSString>(title);
    m_delegate = delegate;
    // The order of these three blocks fixes the numbering, and each index is read before its push.
    // With all three titles the destructive button is 0, the other 1 and the cancel button 2; with
    // only a cancel title that one is 0 and the other two indexes stay -1.
    if (auto* destructive = dynamicDowncast<NSString>(destructiveButtonTitle)) {
        m_destructiveIndex = NSInteger(m_buttons.size());
        m_buttons.push_back(destructive);
    }
    if (auto* other = dynamicDowncast<NSString>(otherButtonTitles)) {
        m_firstOtherIndex = NSInteger(m_buttons.size());
        m_buttons.push_back(other);
    }
    if (auto* cancel = dynamicDowncast<NSString>(cancelButtonTitle)) {
        m_cancelIndex = NSInteger(m_buttons.size());
        m_buttons.push_back(cancel);
    }
    return self;
}

NSInteger UIActionSheet::addButtonWithTitle(NSObject* title)
{
    // A title that is not a string is stored as null: the button keeps its row and number and can
    // be pressed, but shows no text.
    m_buttons.push_back(dynamicDowncast<NSString>(title));
    // Only the first button added this way sets the index, and only if the initialiser had no
    // other title. The button is already in the list, hence the minus one.
    if (m_firstOtherIndex < 0)
        m_firstOtherIndex = NSInteger(m_buttons.size()) - 1;
    setNeedsDisplay();
    return NSInteger(m_buttons.size()) - 1;
}

RefPtr<NSString> UIActionSheet::buttonTitleAtIndex(NSInteger index) const
{
    // Index -1, which stands for a button the sheet does not have, gives null like any other index
    // out of range.
    return index >= 0 && size_t(index) < m_buttons.size() ? m_buttons[size_t(index)] : nullptr;
}

void UIActionSheet::show(UIView* view)
{
    rt::assertIsMainThread();
    // A sheet that is already up stays where it is, so it enters the list of shown sheets only
    // once.
    if (!view || m_visible)
        return;
    m_visible = true;
    m_shownIn = view;
    CGRect bounds = view->bounds();
    // A title and three buttons make 4 rows, 176 points high; in a view 480 high the top is then
    // at 304. A sheet taller than the view starts at the view's top and is cut to its height.
    CGFloat height = buttonHeight * (double(m_buttons.size()) + (m_title ? 1 : 0));
    msgSend(this, "setFrame:"_sel,
        CGRectMake(bounds.origin.x, bounds.origin.y + std::max(0.0, bounds.size.height - height),
            bounds.size.width, std::min(height, bounds.size.height)));
    msgSend(view, "addSubview:"_sel, static_cast<NSObject*>(this));
    // This reference keeps the sheet alive even if the caller drops its own. The view is held only
    // weakly by the sheet.
    shown().push_back(this);
}

void UIActionSheet::showInView(NSObject* view)
{
    // Clears a rectangle left from an earlier showing, so anchorRect is empty for a sheet shown
    // without one.
    m_anchor.reset();
    show(dynamicDowncast<UIView>(view));
}

void UIActionSheet::showFromRectInViewAnimated(CGRect rect, NSObject* view, bool)
{
    m_anchor = rect;
    show(dynamicDowncast<UIView>(view));
}

void UIActionSheet::dismissWithClickedButtonIndexAnimated(NSInteger index, bool)
{
    rt::assertIsMainThread();
    if (!m_visible)
        return;
    // Leaving the view and the list can drop the last other references, while the sheet is still
    // passed to the delegate below.
    RefPtr<UIActionSheet> protect(this);
    // Taken once as a strong reference, so the same delegate gets both messages even if it is
    // replaced or let go in between.
    auto delegate = m_delegate.get();
    SEL willDismiss = "actionSheet:willDismissWithButtonIndex:"_sel;
    SEL didDismiss = "actionSheet:didDismissWithButtonIndex:"_sel;
    if (respondsToSelector(delegate.get(), willDismiss))
        msgSend(delegate, willDismiss, static_cast<NSObject*>(this), index);
    // The sheet still counts as visible during the will message. Before the did message it is
    // marked hidden and is out of the list, so the delegate can show it again from there.
    m_visible = false;
    msgSend(this, "removeFromSuperview"_sel);
    std::erase(shown(), protect);
    if (respondsToSelector(delegate.get(), didDismiss))
        msgSend(delegate, didDismiss, static_cast<NSObject*>(this), index);
}

void UIActionSheet::clickButtonAtIndex(NSInteger index)
{
    rt::assertIsMainThread();
    // Presses on a hidden sheet and indexes without a button are dropped, so the delegate is only
    // told of a button that exists.
    if (!m_visible || index < 0 || size_t(index) >= m_buttons.size())
        return;
    RefPtr<UIActionSheet> protect(this);
    auto delegate = m_delegate.get();
    SEL clicked = "actionSheet:clickedButtonAtIndex:"_sel;
    if (respondsToSelector(delegate.get(), clicked))
        msgSend(delegate, clicked, static_cast<NSObject*>(this), index);
    // The delegate may have dismissed the sheet itself while handling the click; this message then
    // finds it hidden and does nothing.
    msgSend(this, "dismissWithClickedButtonIndex:animated:"_sel, index, true);
}

CGRect UIActionSheet::rectForButtonAtIndex(NSInteger index) const
{
    if (index < 0 || size_t(index) >= m_buttons.size())
        return CGRectZero;
    CGRect bounds = this->bounds();
    // With a title, button 1 starts at 44 * (1 + 1) = 88 points below the top of the bounds;
    // without one it starts at 44.
    CGFloat top = bounds.origin.y + buttonHeight * (double(index) + (m_title ? 1 : 0));
    return {{bounds.origin.x, top}, {bounds.size.width, buttonHeight}};
}

NSInteger UIActionSheet::buttonAt(CGPoint point) const
{
    // The title's row belongs to no button's rectangle, so a point there falls through to -1.
    for (size_t index = 0; index < m_buttons.size(); ++index) {
        if (CGRectContainsPoint(rectForButtonAtIndex(NSInteger(index)), point))
            return NSInteger(index);
    }
    return -1;
}

void UIActionSheet::touchesBegan(NSObject* touches, NSObject*)
{
    auto touch = UITouchAnyOf(touches);
    // Remembers only the row where the finger came down; the click waits for touchesEnded.
    m_pressed = touch ? buttonAt(touch->locationInView(this)) : -1;
}

void UIActionSheet::touchesEnded(NSObject* touches, NSObject*)
{
    auto touch = UITouchAnyOf(touches);
    // Cleared before the click, which can run delegate code, so one press is used up only once.
    NSInteger pressed = std::exchange(m_pressed, -1);
    // Lifting on another row, or outside the buttons, gives up the press.
    if (pressed >= 0 && touch && buttonAt(touch->locationInView(this)) == pressed)
        clickButtonAtIndex(pressed);
}

void UIActionSheet::touchesCancelled(NSObject*, NSObject*)
{
    m_pressed = -1;
}

std::vector<RefPtr<UIActionSheet>> UIActionSheet::visibleSheets()
{
    // Returns a copy, so a caller can dismiss sheets while going through the result, although
    // dismissal shrinks the list itself.
    return shown();
}

void UIActionSheet::drawRect(CGRect rect)
{
    // The title goes in first, so the rows come in the order that rectForButtonAtIndex counts
    // them.
    std::vector<std::pair<RefPtr<NSString>, NSInteger>> rows;
    if (m_title)
        rows.push_back({m_title, -1});
    for (size_t i = 0; i < m_buttons.size(); ++i)
        rows.push_back({m_buttons[i], NSInteger(i)});
    CGFloat y = rect.origin.y;
    for (auto& [text, index] : rows) {
        auto attributes = NSMutableDictionary::create();
        bool isCancel = index == m_cancelIndex;
        // The two keys have the same text as NSFontAttributeName and
        // NSForegroundColorAttributeName.
        attributes->set("NSFont",
            (isCancel ? UIFont::boldSystemFont(20) : UIFont::systemFont(index < 0 ? 13 : 20)).get());
        RefPtr<UIColor> color = index == m_destructiveIndex ? UIColor::create(1, 0.23, 0.19, 1)
            : index < 0                                     ? UIColor::create(0.56, 0.56, 0.58, 1)
                                                            : UIColor::create(0, 0.478, 1, 1);
        attributes->set("NSColor", color.get());
        if (text) {
            // Measured first so that the text can be centred in its row: text of 100 by 24 in a
            // sheet 320 wide starts 110 points in and 10 down.
            CGSize size = NSStringSizeWithAttributes(text.get(), attributes.get());
            NSStringDrawInRect(text.get(),
                {{rect.origin.x + (rect.size.width - size.width) / 2, y + (buttonHeight - size.height) / 2},
                    size},
                attributes.get());
        }
        // Moves on for a row without text too, or the rows below would no longer match the places
        // where touches are tested.
        y += buttonHeight;
    }
}
