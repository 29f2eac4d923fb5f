#pragma once

// A row of the recent-calls list: a vibrant cell whose content is one
// TLVelmoraTableViewCellContentView. The record and redraw requests pass on
// to that view; the separator starts at 34 points, 68 while editing.

#include <springboardfoundation/_SBFVibrantTableViewCell.h>

#include "TLVelmoraTableViewCellContentView.h"

class TLVelmoraTableViewCell : public _SBFVibrantTableViewCell {
    VM_DECLARE_CLASS(TLVelmoraTableViewCell, _SBFVibrantTableViewCell)
public:
    RefPtr<NSObject> initWithStyleReuseIdentifier(NSInteger style, NSObject* reuseIdentifier);
    void awakeFromNib();
    void initialize();

    RefPtr<TLVelmoraTableViewCellContentView> callTableView() const { return m_callTableView; }
    void setCallTableView(NSObject*);
    RefPtr<CHRecentCall> recentCall() const;
    void setRecentCall(NSObject*);

    void setNeedsDisplay();
    void setEditingAnimated(bool editing, bool animated);
    void layoutSubviews();

protected:
    TLVelmoraTableViewCell() = default;

private:
    RefPtr<TLVelmoraTableViewCellContentView> m_callTableView;
};
