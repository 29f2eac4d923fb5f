#pragma once

// The bar over a navigation controller's content: the top item's title in
// the middle, its left and right buttons' titles at the edges, laid out again
// whenever the item changes. A finger that comes down on a button's title
// and lifts there presses the button (UIBarButtonItem's action); the rest of
// the bar takes the touch and does nothing with it.

#include <runtime/WeakPtr.h>

#include "UILabel.h"
#include "UINavigationItem.h"

class UINavigationBar : public UIView {
    VM_DECLARE_CLASS(UINavigationBar, UIView)
public:
    static constexpr CGFloat height = 44;

    RefPtr<NSObject> initWithFrame(CGRect);
    RefPtr<UINavigationItem> topItem() const { return m_item; }
    void setTopItem(UINavigationItem*);
    void layoutSubviews();
    void touchesBegan(NSObject* touches, NSObject* event);
    void touchesEnded(NSObject* touches, NSObject* event);
    void touchesCancelled(NSObject* touches, NSObject* event);

    // What the bar shows, as a person reads it.
    RefPtr<UILabel> leftLabel() const { return m_left; }
    RefPtr<UILabel> rightLabel() const { return m_right; }
    RefPtr<UILabel> titleLabel() const { return m_title; }

protected:
    UINavigationBar() = default;
    ~UINavigationBar() override;

private:
    // The item whose title is at the point, if it has one.
    RefPtr<UIBarButtonItem> buttonAt(CGPoint) const;

    RefPtr<UINavigationItem> m_item;
    RefPtr<UIBarButtonItem> m_pressed;
    RefPtr<UILabel> m_title;
    RefPtr<UILabel> m_left;
    RefPtr<UILabel> m_right;
};
