#include "UIBarButtonItem.h"

#include <runtime/MainThread.h>

#include <foundation/NSBundle.h>
#include <foundation/NSString.h>

VM_DEFINE_CLASS(UIBarButtonItem)

void UIBarButtonItem::registerClass(rt::ClassBuilder<UIBarButtonItem>& b)
{
    b.method<&UIBarButtonItem::initWithBarButtonSystemItemTargetAction>(
        "initWithBarButtonSystemItem:target:action:");
    b.method<&UIBarButtonItem::initWithTitleStyleTargetAction>("initWithTitle:style:target:action:");
    b.method<&UIBarButtonItem::title>("title");
    b.method<&UIBarButtonItem::target>("target");
    b.method<&UIBarButtonItem::action>("action");
    b.method<&UIBarButtonItem::isEnabled>("isEnabled");
    b.method<&UIBarButtonItem::setEnabled>("setEnabled:");
}

namespace {

// UIKit's word for a system item in the device's language.
RefPtr<NSString> systemItemTitle(NSInteger systemItem)
{
    const char* key = nullptr;
    switch (systemItem) {
    case UIBarButtonSystemItemDone:
        key = "Done";
        break;
    case UIBarButtonSystemItemCancel:
        key = "Cancel";
        break;
    case UIBarButtonSystemItemEdit:
        key = "Edit";
        break;
    default:
        // Other system items get no title but are still made, with their target and action.
        return nullptr;
    }
    auto word = NSString::create(key);
    auto bundle = NSBundle::bundleWithIdentifier(nullptr, NSString::create("com.apple.UIKit").get());
    // The English word is both the key and the fallback value, so a missing bundle or translation
    // still gives a readable title.
    return bundle ? bundle->localizedStringForKey(word.get(), word.get(), nullptr) : word;
}

} // namespace

RefPtr<NSObject> UIBarButtonItem::initWithBarButtonSystemItemTargetAction(
    NSInteger systemItem, NSObject* target, SEL action)
{
    m_systemItem = systemItem;
    m_title = systemItemTitle(systemItem);
    m_target = target;
    m_action = action;
    return this;
}

RefPtr<NSObject> UIBarButtonItem::initWithTitleStyleTargetAction(
    NSObject* title, NSInteger, NSObject* target, SEL action)
{
    m_title = dynamicDowncast<NSString>(title);
    m_target = target;
    m_action = action;
    return this;
}

bool UIBarButtonItem::press()
{
    rt::assertIsMainThread();
    // Turns the weak reference into a strong one, so the target cannot go away during the send.
    auto target = m_target.get();
    if (!m_enabled || !m_action || !target)
        return false;
    // The action may release the last other reference to this item, for instance by replacing the
    // bar's buttons.
    RefPtr<UIBarButtonItem> protect(this);
    // A selector such as "done:" gets the item as its argument, while "done" gets none.
    if (m_action->argumentCount)
        msgSend(target, m_action, static_cast<NSObject*>(this));
    else
        msgSend(target, m_action);
    return true;
}
