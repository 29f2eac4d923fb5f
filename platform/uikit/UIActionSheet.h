#pragma once

// A sheet of buttons that asks the user to choose. The buttons are numbered
// as on the platform: the destructive button first (when there is one), then
// the other buttons, then the cancel button last. Showing the sheet puts it
// over the given view (from a rectangle of that view on a pad) and keeps it
// alive until the user answers; the answer goes to the delegate (held
// weakly) as actionSheet:clickedButtonAtIndex:, then
// actionSheet:willDismissWithButtonIndex: and
// actionSheet:didDismissWithButtonIndex:, each by message and only when the
// delegate answers it. A finger presses a button by coming down on its row
// and lifting there; the title's row takes the touch and does nothing. The
// simulator and tests find the sheets on screen with visibleSheets and a
// button's place with rectForButtonAtIndex.

#include <foundation/NSString.h>
#include <runtime/WeakPtr.h>

#include <optional>
#include <vector>

#include "UIView.h"

class UIActionSheet : public UIView {
    VM_DECLARE_CLASS(UIActionSheet, UIView)
public:
    // Nil titles leave the button out; otherButtonTitles is the first other title.
    RefPtr<NSObject> initWithTitleDelegateCancelDestructiveOther(NSObject* title, NSObject* delegate,
        NSObject* cancelButtonTitle, NSObject* destructiveButtonTitle, NSObject* otherButtonTitles);

    RefPtr<NSString> title() const { return m_title; }
    RefPtr<NSObject> delegate() const { return m_delegate.get(); }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }
    NSInteger numberOfButtons() const { return NSInteger(m_buttons.size()); }
    NSInteger addButtonWithTitle(NSObject* title);
    RefPtr<NSString> buttonTitleAtIndex(NSInteger index) const;
    NSInteger cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(NSInteger index) { m_cancelIndex = index; }
    NSInteger destructiveButtonIndex() const { return m_destructiveIndex; }
    NSInteger firstOtherButtonIndex() const { return m_firstOtherIndex; }
    bool isVisible() const { return m_visible; }

    void showInView(NSObject* view);
    void showFromRectInViewAnimated(CGRect rect, NSObject* view, bool animated);
    void dismissWithClickedButtonIndexAnimated(NSInteger index, bool animated);

    // Where it was shown: the view, and the rectangle it points at (pads).
    RefPtr<UIView> shownInView() const { return m_shownIn.get(); }
    std::optional<CGRect> anchorRect() const { return m_anchor; }

    static std::vector<RefPtr<UIActionSheet>> visibleSheets();
    // The answer a button's press gives (a touch on it, or on a pad's sheet
    // one outside it for the cancel button).
    void clickButtonAtIndex(NSInteger index);
    // In the sheet's bounds; zero for no button.
    CGRect rectForButtonAtIndex(NSInteger index) const;

    void touchesBegan(NSObject* touches, NSObject* event);
    void touchesEnded(NSObject* touches, NSObject* event);
    void touchesCancelled(NSObject* touches, NSObject* event);

    void drawRect(CGRect);

    static constexpr CGFloat buttonHeight = 44;

protected:
    UIActionSheet() = default;

private:
    void show(UIView*);
    // The button whose row holds the point; -1 for none.
    NSInteger buttonAt(CGPoint) const;

    RefPtr<NSString> m_title;
    WeakPtr<NSObject> m_delegate;
    std::vector<RefPtr<NSString>> m_buttons;
    NSInteger m_cancelIndex {-1};
    NSInteger m_destructiveIndex {-1};
    NSInteger m_firstOtherIndex {-1};
    bool m_visible {false};
    WeakPtr<UIView> m_shownIn;
    std::optional<CGRect> m_anchor;
    NSInteger m_pressed {-1};
};
