/*
 * A table section header with a title and an optional button that takes two taps: the first widens
 * the cross into "Clear" and runs one block, the second runs the clear block. While there is a
 * button, showState() keeps the state, the button's title and its frame in step.
 * setHasClearButton() makes and drops the button, and resetAnimated() brings it back to rest, also
 * when the header is reused. Each block is stored with its target and runs through
 * TargetedBlock::run(), which does nothing when either is missing.
 */
#include "SBNotificationCenterHeaderView.h"

#include <runtime/MainThread.h>

#include <uikit/UIColor.h>
#include <uikit/UIFont.h>
#include <uikit/UIViewAnimation.h>

#include "SBNotificationsClearButton.h"

VM_DEFINE_CLASS(SBNotificationCenterHeaderView)

void SBNotificationCenterHeaderView::registerClass(rt::ClassBuilder<SBNotificationCenterHeaderView>& b)
{
    b.method<&SBNotificationCenterHeaderView::initWithReuseIdentifier>("initWithReuseIdentifier:");
    b.method<&SBNotificationCenterHeaderView::prepareForReuse>("prepareForReuse");
    b.method<&SBNotificationCenterHeaderView::title>("title");
    b.method<&SBNotificationCenterHeaderView::setTitle>("setTitle:");
    b.method<&SBNotificationCenterHeaderView::hasClearButton>("hasClearButton");
    b.method<&SBNotificationCenterHeaderView::setHasClearButton>("setHasClearButton:");
    b.method<&SBNotificationCenterHeaderView::setTargetForClearButtonAction>(
        "setTarget:forClearButtonAction:");
    b.method<&SBNotificationCenterHeaderView::setTargetForClearButtonVisibleAction>(
        "setTarget:forClearButtonVisibleAction:");
    b.method<&SBNotificationCenterHeaderView::buttonAction>("buttonAction:");
    b.method<&SBNotificationCenterHeaderView::resetAnimated>("resetAnimated:");
    b.method<&SBNotificationCenterHeaderView::clearButtonState>("_clearButtonState");
    b.method<&SBNotificationCenterHeaderView::layoutSubviews>("layoutSubviews");
    b.ivar<&SBNotificationCenterHeaderView::m_clearButton>("_clearButton");
    b.ivar<&SBNotificationCenterHeaderView::m_clearButtonState>("_clearButtonState");
}

namespace {

const char* const restingTitle = "\xC3\x97"; // a cross
const char* const clearTitle = "Clear";

} // namespace

void SBNotificationCenterHeaderView::TargetedBlock::run() const
{
    // The target is kept alive while its block runs, and the block is a copy:
    // running it may register a new one.
    auto alive = target.get();
    if (!alive || !block)
        return;
    Block running = block;
    running();
}

RefPtr<NSObject> SBNotificationCenterHeaderView::initWithReuseIdentifier(NSObject* reuseIdentifier)
{
    auto self = msgSendSuper<RefPtr<NSObject>>(
        this, UITableViewHeaderFooterView::classObject(), "initWithReuseIdentifier:"_sel, reuseIdentifier);
    if (!self)
        return nullptr;
    // The title methods and layoutSubviews() work on this label, so the view has to be made
    // through this initializer.
    m_titleLabel = makeView<UILabel>();
    msgSend(m_titleLabel, "setFont:"_sel, UIFont::boldSystemFont(15).get());
    msgSend(m_titleLabel, "setTextColor:"_sel, UIColor::whiteColor(nullptr).get());
    msgSend(m_titleLabel, "setBackgroundColor:"_sel, UIColor::clearColor(nullptr).get());
    m_titleLabel->setOpaque(false);
    msgSend(contentView(), "addSubview:"_sel, m_titleLabel.get());
    return self;
}

void SBNotificationCenterHeaderView::prepareForReuse()
{
    msgSendSuper(this, UITableViewHeaderFooterView::classObject(), "prepareForReuse"_sel);
    // Without animation, so a reused header does not come up still shrinking its button. This
    // override leaves the title, the button and the two blocks as they were until they are set
    // again.
    msgSend(this, "resetAnimated:"_sel, false);
}

RefPtr<NSString> SBNotificationCenterHeaderView::title() const
{
    return m_titleLabel->text();
}

void SBNotificationCenterHeaderView::setTitle(NSObject* title)
{
    msgSend(m_titleLabel, "setText:"_sel, title);
}

void SBNotificationCenterHeaderView::setHasClearButton(bool has)
{
    rt::assertIsMainThread();
    // Asking for a button that is already there changes nothing, so one showing "Clear" stays that
    // way.
    if (has == hasClearButton())
        return;
    if (!has) {
        msgSend(m_clearButton, "removeFromSuperview"_sel);
        m_clearButton = nullptr;
        // Set directly, since there is no button left to update. A button added later starts from
        // rest, and resetAnimated() finds nothing to do meanwhile.
        m_clearButtonState = ClearButtonAtRest;
        return;
    }
    m_clearButton = msgSend<RefPtr<UIButton>>(
        SBNotificationsClearButton::classObject(), "buttonWithType:"_sel, NSInteger(UIButtonTypeCustom));
    msgSend(m_clearButton, "setBackgroundColor:"_sel, UIColor::create(1, 1, 1, 0.25).get());
    // The button's height is also restingButtonWidth, so half of it makes a circle at rest and
    // fully rounded ends when the button is wide.
    msgSend(
        msgSend<RefPtr<CALayer>>(m_clearButton, "layer"_sel), "setCornerRadius:"_sel, restingButtonWidth / 2);
    msgSend(m_clearButton, "setClipsToBounds:"_sel, true);
    msgSend(m_clearButton, "addTarget:action:forControlEvents:"_sel, static_cast<NSObject*>(this),
        "buttonAction:"_sel, NSUInteger(UIControlEventTouchUpInside));
    msgSend(contentView(), "addSubview:"_sel, m_clearButton.get());
    // Gives the new button its first title and frame; m_clearButton must be set by now, or
    // showState() would only store the state.
    showState(ClearButtonAtRest);
}

void SBNotificationCenterHeaderView::setTargetForClearButtonAction(NSObject* target, Block block)
{
    // Replaces any earlier target and block; there is one pair for this action and another for the
    // first tap.
    m_clearAction = {target, std::move(block)};
}

void SBNotificationCenterHeaderView::setTargetForClearButtonVisibleAction(NSObject* target, Block block)
{
    m_clearVisibleAction = {target, std::move(block)};
}

CGRect SBNotificationCenterHeaderView::clearButtonFrame() const
{
    CGRect bounds = this->bounds();
    CGFloat width = m_clearButtonState == ClearButtonShowingClear ? clearButtonWidth : restingButtonWidth;
    // The right edge stays 13 from the header's edge in both states, so the button grows to the
    // left. In a header 320 wide it ends at 307 whatever its width.
    return CGRectMake(bounds.size.width - 13 - width, (bounds.size.height - restingButtonWidth) / 2, width,
        restingButtonWidth);
}

void SBNotificationCenterHeaderView::showState(NSInteger state)
{
    // Stored first, because clearButtonFrame() below picks the width from it.
    m_clearButtonState = state;
    if (!m_clearButton)
        return;
    // m_clearButton is held as a plain UIButton, and only this subclass takes the state as well.
    if (auto* button = dynamicDowncast<SBNotificationsClearButton>(m_clearButton.get()))
        button->setClearButtonState(state);
    msgSend(m_clearButton, "setTitle:forState:"_sel,
        NSString::create(state == ClearButtonShowingClear ? clearTitle : restingTitle).get(),
        NSUInteger(UIControlStateNormal));
    msgSend(m_clearButton, "setFrame:"_sel, clearButtonFrame());
}

void SBNotificationCenterHeaderView::buttonAction(NSObject*)
{
    rt::assertIsMainThread();
    if (!m_clearButton)
        return;
    // The blocks run outside code that may let go of the header, so it is held until the method
    // ends.
    RefPtr<SBNotificationCenterHeaderView> protect(this);
    if (m_clearButtonState == ClearButtonAtRest) {
        // The state changes before the block runs, so the block already finds the button showing
        // "Clear". The second tap leaves the state alone; going back to rest is up to
        // resetAnimated() or the removal of the button.
        showState(ClearButtonShowingClear);
        m_clearVisibleAction.run();
    } else
        m_clearAction.run();
}

void SBNotificationCenterHeaderView::resetAnimated(bool animated)
{
    rt::assertIsMainThread();
    // A header already at rest returns at once, with no animation started, so this can be called
    // without checking the state first.
    if (m_clearButtonState == ClearButtonAtRest)
        return;
    if (!animated) {
        showState(ClearButtonAtRest);
        return;
    }
    RefPtr<SBNotificationCenterHeaderView> protect(this);
    // showState() sets the button's frame inside the animation block, so the shrinking from wide
    // to resting is what animates. The block holds the header while it is needed.
    UIViewAnimate(resetDuration, [protect] { protect->showState(ClearButtonAtRest); });
}

void SBNotificationCenterHeaderView::layoutSubviews()
{
    msgSendSuper(this, UITableViewHeaderFooterView::classObject(), "layoutSubviews"_sel);
    CGRect bounds = this->bounds();
    // Room for the wide button is kept even at rest or with no button, so the title does not shift
    // on the first tap; it ends 2 short of the wide button's left edge. The lower limit of 0
    // avoids a negative width in a very narrow header.
    msgSend(m_titleLabel, "setFrame:"_sel,
        CGRectMake(15, 0, std::max(0.0, bounds.size.width - 30 - clearButtonWidth), bounds.size.height));
    // The button's place depends on the bounds, so it is worked out again at each layout, at the
    // width of the current state.
    if (m_clearButton)
        msgSend(m_clearButton, "setFrame:"_sel, clearButtonFrame());
}
