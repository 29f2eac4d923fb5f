#pragma once

// The round control at the left of an editing row: a red disc with a bar
// for deletion, a green one with a cross for insertion. A touch on the red
// one asks the row to show its Delete button (the bar turns upright then).

#include "UIControl.h"

class UITableViewCellEditingControl : public UIControl {
    VM_DECLARE_CLASS(UITableViewCellEditingControl, UIControl)
public:
    RefPtr<NSObject> initWithFrame(CGRect);
    bool isInserting() const { return m_inserting; }
    void setInserting(bool inserting);
    bool isConfirming() const { return m_confirming; }
    void setConfirming(bool confirming);
    void drawRect(CGRect);

protected:
    UITableViewCellEditingControl() = default;

private:
    bool m_inserting {false};
    bool m_confirming {false};
};
