#pragma once

// The one view that draws a row of the recent-calls list in a single pass:
// the outgoing-call image, the name in red for a missed call, the count of
// merged calls, the number's label and the time. It holds its record weakly;
// the list keeps it alive.

#include <callhistory/CHRecentCall.h>
#include <runtime/WeakPtr.h>
#include <uikit/UIView.h>

class UIFont;
class UITableViewCell;

class TLVelmoraTableViewCellContentView : public UIView {
    VM_DECLARE_CLASS(TLVelmoraTableViewCellContentView, UIView)
public:
    RefPtr<NSObject> initWithFrame(CGRect);

    bool isHighlighted() const { return m_highlighted; }
    // Redraws only on a change.
    void setHighlighted(bool);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }
    RefPtr<CHRecentCall> entry() const { return m_entry.get(); }
    // Redraws, also for the record already shown.
    void setEntry(NSObject*);

    void drawRect(CGRect);
    void drawEntryOnCell(CGRect);
    void drawInRectFontLineBreakModeAlignmentColorFrame(NSObject* text, NSObject* font,
        NSInteger lineBreakMode, NSInteger alignment, NSObject* color, CGRect frame);
    // Measured from the line-fragment origin with the font's leading; the
    // line-break mode is not used. Not rounded.
    CGSize sizeWithStringWithFontConstrainedToSizeLineBreakMode(
        NSObject* text, NSObject* font, CGSize size, NSInteger lineBreakMode);
    RefPtr<UITableViewCell> tableViewCell() const;

protected:
    TLVelmoraTableViewCellContentView() = default;

private:
    bool m_highlighted {false};
    bool m_selected {false};
    bool m_editing {false};
    WeakPtr<CHRecentCall> m_entry;
};
