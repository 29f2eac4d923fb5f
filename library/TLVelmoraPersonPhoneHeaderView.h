#pragma once

// The call-details block above a contact card: a line at the top, the date
// of the call, one summary row per occurrence and a line at the bottom. Its
// size comes from the number and kind of occurrences and the orientation at
// the time it is asked, never from its subviews.
//
// A row that stands for thousands of calls is taller than any screen: the
// header makes the summary rows that a screenful from its top can show, in
// order, and the rows further down when a layout finds them in view (its
// ancestors that clip, or its own bounds, say what is in view). The count of
// answered FaceTime calls is kept for the occurrence list it was counted
// over, while that list keeps its length (the list only grows).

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
    void layoutSubviews();

protected:
    TLVelmoraPersonPhoneHeaderView() = default;

private:
    RefPtr<NSArray> occurrences() const;
    // Makes the rows not made yet that start above the bottom, in this view's coordinates.
    void makeRowsAbove(CGFloat bottom);
    CGFloat bottomInView() const;

    RefPtr<CHRecentCall> m_call;
    // The rows made so far (the first ones) and where the next one goes.
    RefPtr<NSArray> m_rowsOf;
    size_t m_rowsMade {0};
    CGFloat m_nextRowY {0};
    CGFloat m_rowWidth {0};
    mutable RefPtr<NSArray> m_countedList;
    mutable NSUInteger m_countedLength {0};
    mutable NSInteger m_countedFaceTime {0};
};
