#include "UINavigationItem.h"

#include <foundation/NSString.h>

VM_DEFINE_CLASS(UINavigationItem)

void UINavigationItem::registerClass(rt::ClassBuilder<UINavigationItem>& b)
{
    b.method<&UINavigationItem::title>("title");
    b.method<&UINavigationItem::setTitle>("setTitle:");
    b.method<&UINavigationItem::leftBarButtonItem>("leftBarButtonItem");
    b.method<&UINavigationItem::setLeftBarButtonItem>("setLeftBarButtonItem:");
    b.method<&UINavigationItem::setLeftBarButtonItemAnimated>("setLeftBarButtonItem:animated:");
    b.method<&UINavigationItem::rightBarButtonItem>("rightBarButtonItem");
    b.method<&UINavigationItem::setRightBarButtonItem>("setRightBarButtonItem:");
    b.method<&UINavigationItem::setRightBarButtonItemAnimated>("setRightBarButtonItem:animated:");
}

Ref<UINavigationItem> UINavigationItem::create()
{
    return makeRef<UINavigationItem>();
}

void UINavigationItem::changed()
{
    // Calling an empty std::function throws, and the handler is empty while no bar shows the item.
    if (m_changeHandler)
        m_changeHandler();
}

void UINavigationItem::setTitle(NSObject* title)
{
    m_title = dynamicDowncast<NSString>(title);
    changed();
}

void UINavigationItem::setLeftBarButtonItem(NSObject* item)
{
    m_left = dynamicDowncast<UIBarButtonItem>(item);
    changed();
}

void UINavigationItem::setLeftBarButtonItemAnimated(NSObject* item, bool)
{
    // The flag is not used, and the change takes effect at once.
    msgSend(this, "setLeftBarButtonItem:"_sel, item);
}

void UINavigationItem::setRightBarButtonItem(NSObject* item)
{
    m_right = dynamicDowncast<UIBarButtonItem>(item);
    changed();
}

void UINavigationItem::setRightBarButtonItemAnimated(NSObject* item, bool)
{
    msgSend(this, "setRightBarButtonItem:"_sel, item);
}
