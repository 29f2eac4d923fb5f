#pragma once

// The cell of a switch specifier: the label at the left, a switch at the
// right. The switch shows the value the specifier's target reads for it
// (inverted when the specifier has "negate"); flipping it sends the
// specifier's setter to the target with the new state as a boolean number.

#include <uikit/UISwitch.h>

#include "PSTableCell.h"

class PSSwitchTableCell : public PSTableCell {
    VM_DECLARE_CLASS(PSSwitchTableCell, PSTableCell)
public:
    RefPtr<NSObject> initWithStyleReuseIdentifierSpecifier(
        NSInteger style, NSObject* reuseIdentifier, NSObject* specifier);
    RefPtr<UISwitch> control() const { return m_switch; }
    void refreshCellContentsWithSpecifier(NSObject* specifier);
    void controlChanged(NSObject* sender);
    void layoutSubviews();

protected:
    PSSwitchTableCell() = default;

private:
    RefPtr<UISwitch> m_switch;
};
