/*
 * Turns a value of a contact card into a URL and has the shared application open it. The actions
 * differ in the function that builds the URL, and they all end in openURL(), where a null URL
 * quietly ends the matter.
 */
#include "ABPropertyAction.h"

#include <runtime/MainThread.h>

#include <foundation/NSURL.h>
#include <uikit/UIApplication.h>

#include "ABPropertyGroupItem.h"
#include "ABPropertyURLs.h"

VM_DEFINE_CLASS(ABPropertyAction)
VM_DEFINE_CLASS(ABPropertySendMessageAction)
VM_DEFINE_CLASS(ABPropertyFaceTimeAction)

void ABPropertyAction::registerClass(rt::ClassBuilder<ABPropertyAction>& b)
{
    b.method<&ABPropertyAction::init>("init");
    b.method<&ABPropertyAction::delegate>("delegate");
    b.method<&ABPropertyAction::setDelegate>("setDelegate:");
    b.method<&ABPropertyAction::performActionForItemSender>("performActionForItem:sender:");
}

// Registers the same selector again to override the base class. The C++ methods are not virtual,
// so an action held as an ABPropertyAction pointer must be run by message, or the default action
// runs instead.
void ABPropertySendMessageAction::registerClass(rt::ClassBuilder<ABPropertySendMessageAction>& b)
{
    b.method<&ABPropertySendMessageAction::performActionForItemSender>("performActionForItem:sender:");
}

void ABPropertyFaceTimeAction::registerClass(rt::ClassBuilder<ABPropertyFaceTimeAction>& b)
{
    b.method<&ABPropertyFaceTimeAction::isAudioOnly>("isAudioOnly");
    b.method<&ABPropertyFaceTimeAction::setAudioOnly>("setAudioOnly:");
    b.method<&ABPropertyFaceTimeAction::performActionForItemSender>("performActionForItem:sender:");
}

namespace addressbookui {

bool openURL(NSObject* url)
{
    // Comes before the null check, so a call from the wrong thread is caught even when there is no
    // URL.
    rt::assertIsMainThread();
    if (!url)
        return false;
    return msgSend<bool>(UIApplication::sharedApplication(), "openURL:"_sel, url);
}

} // namespace addressbookui

namespace {

const ABPropertyGroupItem* itemOf(const NSObject* item)
{
    return dynamicDowncast<const ABPropertyGroupItem>(item);
}

} // namespace

void ABPropertyAction::performActionForItemSender(NSObject* item, NSObject*)
{
    addressbookui::openURL(addressbookui::defaultURL(itemOf(item)).get());
}

void ABPropertySendMessageAction::performActionForItemSender(NSObject* item, NSObject*)
{
    addressbookui::openURL(addressbookui::messageURL(itemOf(item)).get());
}

void ABPropertyFaceTimeAction::performActionForItemSender(NSObject* item, NSObject*)
{
    // The audio flag is read at this moment, so it must be set before the action is performed.
    addressbookui::openURL(addressbookui::faceTimeURL(itemOf(item), isAudioOnly()).get());
}
