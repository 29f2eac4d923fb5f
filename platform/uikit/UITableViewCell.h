#pragma once

// A table row: a content view that cell subclasses fill, an accessory at the
// right (its room is taken from the content view), a selected-background view
// shown behind the content while the cell is selected or highlighted, the
// inset of the separator line that the table draws under it, and an editing
// state that shifts the content to make room for the table's editing control.
// Cells are 320 by 44 points until the table sizes them.
//
// The row's own controls report to the table that shows it: the detail
// button (the accessory of the detail kinds), the editing control, and the
// red Delete button that a row shows at its right while it asks to be
// deleted (after a touch on its editing control, or a swipe), with the
// content moved aside for it.

#include <foundation/NSString.h>

#include "UIGeometry.h"
#include "UIView.h"

enum UITableViewCellStyle : NSInteger {
    UITableViewCellStyleDefault = 0,
    UITableViewCellStyleValue1 = 1,
    UITableViewCellStyleValue2 = 2,
    UITableViewCellStyleSubtitle = 3,
};

enum UITableViewCellAccessoryType : NSInteger {
    UITableViewCellAccessoryNone = 0,
    UITableViewCellAccessoryDisclosureIndicator = 1,
    UITableViewCellAccessoryDetailDisclosureButton = 2,
    UITableViewCellAccessoryCheckmark = 3,
    UITableViewCellAccessoryDetailButton = 4,
};

enum UITableViewCellSelectionStyle : NSInteger {
    UITableViewCellSelectionStyleNone = 0,
    UITableViewCellSelectionStyleBlue = 1,
    UITableViewCellSelectionStyleGray = 2,
    UITableViewCellSelectionStyleDefault = 3,
};

class UITableViewCell : public UIView {
    VM_DECLARE_CLASS(UITableViewCell, UIView)
public:
    RefPtr<NSObject> initWithFrame(CGRect);
    RefPtr<NSObject> initWithStyleReuseIdentifier(NSInteger style, NSObject* reuseIdentifier);
    void awakeFromNib();
    void prepareForReuse();

    RefPtr<UIView> contentView() const { return m_contentView; }
    RefPtr<NSString> reuseIdentifier() const { return m_reuseIdentifier; }
    NSInteger accessoryType() const { return m_accessoryType; }
    void setAccessoryType(NSInteger);
    NSInteger editingAccessoryType() const { return m_editingAccessoryType; }
    void setEditingAccessoryType(NSInteger);
    NSInteger selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(NSInteger style) { m_selectionStyle = style; }
    RefPtr<UIView> selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(NSObject* view);
    UIEdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(UIEdgeInsets inset) { m_separatorInset = inset; }
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);
    void setEditingAnimated(bool editing, bool animated);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setSelectedAnimated(bool selected, bool animated);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    void setHighlightedAnimated(bool highlighted, bool animated);

    // The control an editing row shows at its left, set by the table
    // (0 none, 1 delete, 2 insert).
    NSInteger tableEditingStyle() const { return m_tableEditingStyle; }
    void setTableEditingStyle(NSInteger style);
    RefPtr<UIView> editingControl() const { return m_editingControl; }
    RefPtr<UIView> accessoryControl() const { return m_accessoryView; }

    // The Delete button, while the row shows it.
    bool isShowingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    void setShowingDeleteConfirmation(bool);
    RefPtr<UIView> deleteConfirmationButton() const;

    void accessoryButtonTapped(NSObject*);
    void editingControlTapped(NSObject*);
    void deleteConfirmationButtonTapped(NSObject*);

    void layoutSubviews();
    RefPtr<NSString> description() const;

    // The width an accessory of the type takes at the right of the row.
    static CGFloat accessoryWidth(NSInteger type);
    static constexpr CGFloat deleteConfirmationWidth = 82;

protected:
    UITableViewCell() = default;

private:
    class UITableView* table() const;

    RefPtr<UIView> m_contentView;
    RefPtr<NSString> m_reuseIdentifier;
    RefPtr<UIView> m_selectedBackgroundView;
    NSInteger m_style {UITableViewCellStyleDefault};
    NSInteger m_accessoryType {UITableViewCellAccessoryNone};
    NSInteger m_editingAccessoryType {UITableViewCellAccessoryNone};
    NSInteger m_selectionStyle {UITableViewCellSelectionStyleDefault};
    NSInteger m_tableEditingStyle {0};
    RefPtr<UIView> m_editingControl;
    RefPtr<UIView> m_accessoryView;
    RefPtr<UIView> m_deleteButton;
    bool m_showingDeleteConfirmation {false};
    UIEdgeInsets m_separatorInset {0, 15, 0, 0};
    bool m_editing {false};
    bool m_selected {false};
    bool m_highlighted {false};
};
