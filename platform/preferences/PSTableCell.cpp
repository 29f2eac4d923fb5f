/*
 * Gives a table cell a label for its specifier's name and an optional view behind its content. The
 * initialiser creates the label, stores the specifier and then sends the refresh message, so a
 * subclass override already runs during construction. Refreshing uses the specifier passed in, not
 * the stored one. Frames are set in layoutSubviews alone.
 */
#include "PSTableCell.h"

#include <foundation/NSString.h>
#include <runtime/MainThread.h>
#include <uikit/UILabel.h>

#include "PSSpecifier.h"

VM_DEFINE_CLASS(PSTableCell)

void PSTableCell::registerClass(rt::ClassBuilder<PSTableCell>& b)
{
    b.method<&PSTableCell::initWithStyleReuseIdentifierSpecifier>("initWithStyle:reuseIdentifier:specifier:");
    b.method<&PSTableCell::specifier>("specifier");
    b.method<&PSTableCell::setSpecifier>("setSpecifier:");
    b.method<&PSTableCell::textLabel>("textLabel");
    b.method<&PSTableCell::backgroundView>("backgroundView");
    b.method<&PSTableCell::setBackgroundView>("setBackgroundView:");
    b.method<&PSTableCell::refreshCellContentsWithSpecifier>("refreshCellContentsWithSpecifier:");
    b.method<&PSTableCell::layoutSubviews>("layoutSubviews");
}

namespace {

// The label's inset from the cell's sides.
constexpr CGFloat labelInset = 15;

} // namespace

RefPtr<NSObject> PSTableCell::initWithStyleReuseIdentifierSpecifier(
    NSInteger style, NSObject* reuseIdentifier, NSObject* specifier)
{
    rt::assertIsMainThread();
    auto self = msgSendSuper<RefPtr<NSObject>>(
        this, UITableViewCell::classObject(), "initWithStyle:reuseIdentifier:"_sel, style, reuseIdentifier);
    if (!self)
        return nullptr;
    m_textLabel = makeView<UILabel>(CGRectZero);
    contentView()->addSubview(m_textLabel.get());
    // Stored before the refresh is sent, so an override that asks for specifier() gets it. An
    // object of another class leaves it nil.
    m_specifier = dynamicDowncast<PSSpecifier>(specifier);
    msgSend(this, "refreshCellContentsWithSpecifier:"_sel, specifier);
    return self;
}

void PSTableCell::setSpecifier(NSObject* specifier)
{
    // Only the reference changes; the label keeps its old text until a refresh is sent.
    m_specifier = dynamicDowncast<PSSpecifier>(specifier);
}

void PSTableCell::setBackgroundView(NSObject* view)
{
    // The old view leaves the hierarchy before its reference is replaced. Passing nil, or an
    // object that is not a view, just removes it.
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = dynamicDowncast<UIView>(view);
    if (m_backgroundView)
        insertSubviewAtIndex(m_backgroundView.get(), 0);
}

void PSTableCell::refreshCellContentsWithSpecifier(NSObject* specifier)
{
    auto* entry = dynamicDowncast<PSSpecifier>(specifier);
    // A refresh may arrive before the initialiser has made the label.
    if (entry && m_textLabel)
        m_textLabel->setText(entry->name().get());
}

void PSTableCell::layoutSubviews()
{
    // The superclass goes first because it lays out the content view, whose bounds are read below.
    msgSendSuper(this, UITableViewCell::classObject(), "layoutSubviews"_sel);
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    CGRect content = contentView()->bounds();
    // A content view 320 wide gives a label 290 wide at x 15; one 20 wide would give -10, which is
    // raised to 0.
    msgSend(m_textLabel, "setFrame:"_sel,
        CGRectMake(
            labelInset, 0, std::max<CGFloat>(0, content.size.width - 2 * labelInset), content.size.height));
}
