/*
 * Ties a switch to a value that the specifier's target reads and stores. The base initialiser
 * sends the refresh message, which lands in the override here and sets the switch through the
 * getter. A flip runs controlChanged, which sends the setter and then the same refresh, so the
 * value is read back from the target. The switch therefore has to exist before the base
 * initialiser runs.
 */
#include "PSSwitchTableCell.h"

#include <foundation/NSNumber.h>
#include <runtime/MainThread.h>
#include <uikit/UISwitch.h>

#include "PSSpecifier.h"

VM_DEFINE_CLASS(PSSwitchTableCell)

void PSSwitchTableCell::registerClass(rt::ClassBuilder<PSSwitchTableCell>& b)
{
    b.method<&PSSwitchTableCell::initWithStyleReuseIdentifierSpecifier>(
        "initWithStyle:reuseIdentifier:specifier:");
    b.method<&PSSwitchTableCell::control>("control");
    b.method<&PSSwitchTableCell::refreshCellContentsWithSpecifier>("refreshCellContentsWithSpecifier:");
    b.method<&PSSwitchTableCell::controlChanged>("controlChanged:");
    b.method<&PSSwitchTableCell::layoutSubviews>("layoutSubviews");
}

namespace {

constexpr CGFloat switchInset = 15;

bool negates(const PSSpecifier& specifier)
{
    auto negate = specifier.properties()->get<NSNumber>("negate");
    return negate && negate->boolValue();
}

} // namespace

RefPtr<NSObject> PSSwitchTableCell::initWithStyleReuseIdentifierSpecifier(
    NSInteger style, NSObject* reuseIdentifier, NSObject* specifier)
{
    rt::assertIsMainThread();
    // Made before the base class refreshes the cell, so that the refresh sets it.
    m_switch = makeView<UISwitch>(CGRectZero);
    auto self = msgSendSuper<RefPtr<NSObject>>(this, PSTableCell::classObject(),
        "initWithStyle:reuseIdentifier:specifier:"_sel, style, reuseIdentifier, specifier);
    if (!self)
        return nullptr;
    // The switch is a child of the cell itself, not of its content view, so layoutSubviews places
    // it in the cell's bounds.
    addSubview(m_switch.get());
    m_switch->addTargetActionForControlEvents(this, "controlChanged:"_sel, UIControlEventValueChanged);
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    return self;
}

void PSSwitchTableCell::refreshCellContentsWithSpecifier(NSObject* specifierObject)
{
    // Done first, so the label is updated even when the value cannot be read and the method
    // returns early.
    msgSendSuper(this, PSTableCell::classObject(), "refreshCellContentsWithSpecifier:"_sel, specifierObject);
    auto* specifier = dynamicDowncast<PSSpecifier>(specifierObject);
    auto target = specifier ? specifier->target() : nullptr;
    // The target is held weakly and may be gone. Its test also covers a null specifier, so the
    // getter is not asked of one. In these cases the switch keeps its current state.
    if (!m_switch || !target || !specifier->getter()
        || !respondsToSelector(target.get(), specifier->getter()))
        return;
    auto value = msgSend<RefPtr<NSObject>>(target, specifier->getter(), specifierObject);
    // A nil value, or one without boolValue, counts as off; with "negate" it is then shown as on.
    bool on
        = value && respondsToSelector(value.get(), "boolValue"_sel) && msgSend<BOOL>(value, "boolValue"_sel);
    msgSend(m_switch, "setOn:animated:"_sel, negates(*specifier) ? !on : on, false);
}

void PSSwitchTableCell::controlChanged(NSObject*)
{
    auto entry = specifier();
    // Both locals are strong references, so the entry and its target outlive the two messages
    // below even if the setter makes others let go of them.
    auto target = entry ? entry->target() : nullptr;
    if (!target || !entry->setter())
        return;
    msgSend(target, entry->setter(), NSNumber::create(m_switch->isOn()).get(), entry.get());
    // The switch shows what was stored: a change that could not be saved
    // turns it back.
    msgSend(this, "refreshCellContentsWithSpecifier:"_sel, entry.get());
}

void PSSwitchTableCell::layoutSubviews()
{
    msgSendSuper(this, PSTableCell::classObject(), "layoutSubviews"_sel);
    CGRect cell = bounds();
    // In a cell 320 wide the switch's right edge falls at 305, and in one 44 high its centre is at
    // 22.
    m_switch->setFrame(CGRectMake(cell.size.width - UISwitch::size.width - switchInset,
        (cell.size.height - UISwitch::size.height) / 2, UISwitch::size.width, UISwitch::size.height));
}
