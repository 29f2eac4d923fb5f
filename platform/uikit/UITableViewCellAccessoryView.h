#pragma once

// The accessory at the right of a row, in the room the cell keeps for it, as
// iOS 7 draws it: the detail button is an "i" in a circle, in the tint colour
// of the table (the system blue when it has none), 15 points from the right
// edge; the detail-disclosure kind adds a grey chevron at that edge, which
// is also the disclosure indicator; a checkmark is in the tint colour. Each
// is drawn as an image, made once per colour and scale. It is a control that
// takes touches only when it is a button (the detail kinds); the others let
// a finger through to the row.

#include "UIControl.h"

class UIColor;

class UITableViewCellAccessoryView : public UIControl {
    VM_DECLARE_CLASS(UITableViewCellAccessoryView, UIControl)
public:
    RefPtr<NSObject> initWithFrame(CGRect);
    NSInteger accessoryType() const { return m_accessoryType; }
    void setAccessoryType(NSInteger);
    void drawRect(CGRect);

protected:
    UITableViewCellAccessoryView() = default;

private:
    RefPtr<UIColor> tintColor() const;

    NSInteger m_accessoryType {0};
};
