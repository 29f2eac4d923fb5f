#pragma once

// The call-details block above a contact card: a line at the top, the date
// of the call, one summary row per occurrence and a line at the bottom. Its
// size comes from the number and kind of occurrences and the orientation at
// the time it is asked, never from its subviews.

#include <callhistory/CHRecentCall.h>
#include <uikit/UIView.h>

class TLVelmoraPersonPhoneHeaderView : public UIView {
    VM_DECLARE_CLASS(TLVelmoraPersonPhoneHeaderView, UIView)
public:
    RefPtr<CHRecentCall> call() const { return m_call; }
    // Replaces every subview with those of the new call.
    void setCall(NSObject*);
    void initializeViews();
    NSInteger answeredFaceTimeCallCount() const;
    CGSize sizeThatFits(CGSize) const;
    CGSize intrinsicContentSize() const;

protected:
    TLVelmoraPersonPhoneHeaderView() = default;

private:
    RefPtr<NSArray> occurrences() const;

    RefPtr<CHRecentCall> m_call;
};
