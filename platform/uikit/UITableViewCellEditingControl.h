#pragma once

// The round control at the left of an editing row: a red disc with a bar
// for deletion, a green one with a cross for insertion.

#include "UIView.h"

class UITableViewCellEditingControl : public UIView {
    VM_DECLARE_CLASS(UITableViewCellEditingControl, UIView)
public:
    RefPtr<NSObject> initWithFrame(CGRect);
    bool isInserting() const { return m_inserting; }
    void setInserting(bool inserting);
    void drawRect(CGRect);

protected:
    UITableViewCellEditingControl() = default;

private:
    bool m_inserting {false};
};
