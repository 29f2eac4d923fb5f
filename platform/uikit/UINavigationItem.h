#pragma once

// What a controller shows in the navigation bar while it is on top: a title
// and a left and a right button. The bar that shows the item is told of each
// change, so it lays itself out again.

#include <functional>

#include <foundation/NSString.h>

#include "UIBarButtonItem.h"

class UINavigationItem : public NSObject {
    VM_DECLARE_CLASS(UINavigationItem, NSObject)
public:
    static Ref<UINavigationItem> create();

    RefPtr<NSString> title() const { return m_title; }
    void setTitle(NSObject* title);
    RefPtr<UIBarButtonItem> leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(NSObject* item);
    void setLeftBarButtonItemAnimated(NSObject* item, bool animated);
    RefPtr<UIBarButtonItem> rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(NSObject* item);
    void setRightBarButtonItemAnimated(NSObject* item, bool animated);

    // The bar's; empty when no bar shows the item.
    void setChangeHandler(std::function<void()> handler) { m_changeHandler = std::move(handler); }

protected:
    UINavigationItem() = default;

private:
    void changed();

    RefPtr<NSString> m_title;
    RefPtr<UIBarButtonItem> m_left;
    RefPtr<UIBarButtonItem> m_right;
    std::function<void()> m_changeHandler;
};
