#pragma once

// The bar over a navigation controller's content: the top item's title in
// the middle, its left and right buttons' titles at the edges, laid out again
// whenever the item changes.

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

    // What the bar shows, as a person reads it.
    RefPtr<UILabel> leftLabel() const { return m_left; }
    RefPtr<UILabel> rightLabel() const { return m_right; }
    RefPtr<UILabel> titleLabel() const { return m_title; }

protected:
    UINavigationBar() = default;
    ~UINavigationBar() override;

private:
    RefPtr<UINavigationItem> m_item;
    RefPtr<UILabel> m_title;
    RefPtr<UILabel> m_left;
    RefPtr<UILabel> m_right;
};
