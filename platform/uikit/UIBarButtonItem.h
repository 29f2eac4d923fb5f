#pragma once

// A button of a navigation bar: a system item (Done, Cancel, Edit) whose
// title comes from UIKit's own strings, or a titled one, with a target and an
// action. The target is held weakly, as controls hold theirs. When a finger
// presses the item's title on its bar, the bar calls press(), which sends
// the action to the target with the item as the argument (when the selector
// takes one).

#include <runtime/ClassBuilder.h>
#include <runtime/WeakPtr.h>

#include <foundation/FoundationTypes.h>

class NSString;

enum UIBarButtonSystemItem : NSInteger {
    UIBarButtonSystemItemDone = 0,
    UIBarButtonSystemItemCancel = 1,
    UIBarButtonSystemItemEdit = 2,
};

class UIBarButtonItem : public NSObject {
    VM_DECLARE_CLASS(UIBarButtonItem, NSObject)
public:
    RefPtr<NSObject> initWithBarButtonSystemItemTargetAction(
        NSInteger systemItem, NSObject* target, SEL action);
    RefPtr<NSObject> initWithTitleStyleTargetAction(
        NSObject* title, NSInteger style, NSObject* target, SEL action);

    RefPtr<NSString> title() const { return m_title; }
    // -1 for an item made with a title.
    NSInteger systemItem() const { return m_systemItem; }
    RefPtr<NSObject> target() const { return m_target.get(); }
    SEL action() const { return m_action; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // From the bar: NO when the item is disabled, has no action or its
    // target is gone.
    bool press();

protected:
    UIBarButtonItem() = default;

private:
    RefPtr<NSString> m_title;
    NSInteger m_systemItem {-1};
    WeakPtr<NSObject> m_target;
    SEL m_action {nullptr};
    bool m_enabled {true};
};
