#pragma once

// The cell of a settings list: a table cell made for a specifier, with a
// text label that shows the specifier's name. Cells are made once per
// specifier by the list controller (initWithStyle:reuseIdentifier:specifier:)
// and refreshed from it; subclasses show a control or draw their own content.

#include <uikit/UILabel.h>
#include <uikit/UITableViewCell.h>

#include "PSSpecifier.h"

class PSTableCell : public UITableViewCell {
    VM_DECLARE_CLASS(PSTableCell, UITableViewCell)
public:
    RefPtr<NSObject> initWithStyleReuseIdentifierSpecifier(
        NSInteger style, NSObject* reuseIdentifier, NSObject* specifier);
    RefPtr<PSSpecifier> specifier() const { return m_specifier; }
    void setSpecifier(NSObject*);
    RefPtr<UILabel> textLabel() const { return m_textLabel; }
    RefPtr<UIView> backgroundView() const { return m_backgroundView; }
    void setBackgroundView(NSObject*);
    // Takes the specifier's current state: the label's text here, a
    // control's value in subclasses.
    void refreshCellContentsWithSpecifier(NSObject* specifier);
    void layoutSubviews();

protected:
    PSTableCell() = default;

private:
    RefPtr<PSSpecifier> m_specifier;
    RefPtr<UILabel> m_textLabel;
    RefPtr<UIView> m_backgroundView;
};
