#pragma once

// What a card does with one of its values. The base action is the value's
// default action (call a number, write to an address, open a web address, show
// a date in the calendar); sending a message and FaceTime are actions of their
// own. Each opens its URL (ABPropertyURLs.h) through the shared application,
// which on the home screen is SpringBoard. The delegate, held weakly, is the
// card's contact view controller, whose contactDelegate is the card.

#include <runtime/WeakPtr.h>

#include <runtime/ClassBuilder.h>

class ABPropertyAction : public NSObject {
    VM_DECLARE_CLASS(ABPropertyAction, NSObject)
public:
    RefPtr<NSObject> init() { return this; }
    RefPtr<NSObject> delegate() const { return m_delegate.get(); }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }

    // The item is an ABPropertyGroupItem; nothing is opened when it gives no URL.
    void performActionForItemSender(NSObject* item, NSObject* sender);

protected:
    ABPropertyAction() = default;

private:
    WeakPtr<NSObject> m_delegate;
};

class ABPropertySendMessageAction : public ABPropertyAction {
    VM_DECLARE_CLASS(ABPropertySendMessageAction, ABPropertyAction)
public:
    void performActionForItemSender(NSObject* item, NSObject* sender);

protected:
    ABPropertySendMessageAction() = default;
};

class ABPropertyFaceTimeAction : public ABPropertyAction {
    VM_DECLARE_CLASS(ABPropertyFaceTimeAction, ABPropertyAction)
public:
    bool isAudioOnly() const { return m_audioOnly; }
    void setAudioOnly(bool audioOnly) { m_audioOnly = audioOnly; }
    void performActionForItemSender(NSObject* item, NSObject* sender);

protected:
    ABPropertyFaceTimeAction() = default;

private:
    bool m_audioOnly {false};
};

namespace addressbookui {

// Opens the URL through the shared application; NO for nil.
bool openURL(NSObject* url);

} // namespace addressbookui
