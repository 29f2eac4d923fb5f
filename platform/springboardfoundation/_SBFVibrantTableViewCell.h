#pragma once

// SpringBoardFoundation's table cell for rows over the Notification Center's
// blurred backdrop: see-through, so the vibrancy behind it shows.

#include <uikit/UITableViewCell.h>

class _SBFVibrantTableViewCell : public UITableViewCell {
    VM_DECLARE_CLASS(_SBFVibrantTableViewCell, UITableViewCell)
public:
    RefPtr<NSObject> initWithStyleReuseIdentifier(NSInteger style, NSObject* reuseIdentifier);

protected:
    _SBFVibrantTableViewCell() = default;
};
