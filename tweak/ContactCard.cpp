/*
 * Shows a contact card for a call and gets it out of the way again when the user acts on it.
 * showDetialsView defers to the main queue, where buildAndPresentCard chooses a card for a known
 * or an unknown person and presents it inside a navigation controller. Each card is its own
 * delegate, so default actions come back to the methods at the end, which close the card. The
 * replaced action handlers do the same for buttons and cells and finish by calling the handler
 * they replaced. On a locked device, actions that open another application first set a flag on the
 * application object, so the launch waits for the passcode.
 */
#include "ContactCard.h"

#include <runtime/MainThread.h>
#include <runtime/Runtime.h>

#include <addressbook/AddressBook.h>
#include <foundation/DispatchQueue.h>
#include <foundation/NSLog.h>
#include <foundation/NSNotificationCenter.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <uikit/UIApplication.h>
#include <uikit/UIBarButtonItem.h>
#include <uikit/UINavigationController.h>
#include <uikit/UINavigationItem.h>

#include <TLVelmoraPersonPhoneHeaderView.h>
#include <TLVelmoraUtils.h>

#include <array>
#include <string_view>

VM_DEFINE_CLASS(TLVelmoraPersonViewController_Modern)
VM_DEFINE_CLASS(TLVelmoraUnknownPersonViewController_Modern)

namespace velmora::card {
namespace {

// isOurCard compares these with runtime class names. They have to match the names of the two
// classes defined above, or the action handlers would no longer recognise the cards.
constexpr const char* personCardName = "TLVelmoraPersonViewController_Modern";
constexpr const char* unknownCardName = "TLVelmoraUnknownPersonViewController_Modern";

RefPtr<NSObject> alloc(Class cls)
{
    return msgSend<RefPtr<NSObject>>(cls, "alloc"_sel);
}

RefPtr<NSObject> springBoard()
{
    return UIApplication::sharedApplication();
}

// An application object that does not know isLocked counts as unlocked.
bool isDeviceLocked()
{
    auto application = springBoard();
    return respondsToSelector(application.get(), "isLocked"_sel)
        && msgSend<bool>(application, "isLocked"_sel);
}

// The next URL SpringBoard opens waits for the passcode.
void armDeferredLaunch()
{
    msgSend(springBoard(), "setTriggersDeviceUnlockForApp:"_sel, true);
}

// A system Cancel button that closes the card.
RefPtr<NSObject> cancelButton(NSObject* card)
{
    // The action's spelling is part of the contract: both card classes register exactly
    // "dismisViewController:".
    return msgSend<RefPtr<NSObject>>(alloc(UIBarButtonItem::classObject()),
        "initWithBarButtonSystemItem:target:action:"_sel, NSInteger(UIBarButtonSystemItemCancel), card,
        "dismisViewController:"_sel);
}

// Fills the slot only when it is free, so a button that is already there, such as one shown during
// editing, is not replaced.
void putCancelButtonIfEmpty(NSObject* card)
{
    auto item = msgSend<RefPtr<NSObject>>(card, "navigationItem"_sel);
    if (!msgSend<RefPtr<NSObject>>(item, "leftBarButtonItem"_sel))
        msgSend(item, "setLeftBarButtonItem:"_sel, cancelButton(card).get());
}

// The card behind a cell or an action: its delegate's contact delegate.
RefPtr<NSObject> cardOf(NSObject* cellOrAction)
{
    auto delegate = msgSend<RefPtr<NSObject>>(cellOrAction, "delegate"_sel);
    // A delegate without a contact delegate is a normal case, as the action may belong to some
    // other screen. The null returned here makes isOurCard answer false.
    if (!respondsToSelector(delegate.get(), "contactDelegate"_sel))
        return nullptr;
    return msgSend<RefPtr<NSObject>>(delegate, "contactDelegate"_sel);
}

bool isOurCard(const NSObject* card)
{
    if (!card)
        return false;
    // Compares the exact class name, so a subclass of either card would not count.
    std::string_view name = object_getClassName(card);
    return name == personCardName || name == unknownCardName;
}

// Sent as a message because both card classes answer it, so callers need not know which one they
// hold. Neither uses the sender argument, hence the null.
void dismiss(NSObject* card)
{
    msgSend(card, "dismisViewController:"_sel, static_cast<NSObject*>(nullptr));
}

// Keys of actions that open another application: they wait for the passcode.
bool opensAnotherApplication(const NSObject* propertyKey)
{
    auto* key = dynamic_cast<const NSString*>(propertyKey);
    // Covers a null key as well as an object that is not a string; neither arms the launch.
    if (!key)
        return false;
    constexpr std::array<std::string_view, 5> prefixes {
        "emailAddresses", "urlAddresses", "birthdays", "dates", "socialProfiles"};
    std::string text = key->utf8();
    for (auto prefix : prefixes) {
        // Matches on the beginning of the key, so "emailAddresses" is accepted with or without a
        // suffix, while a key starting with "phoneNumbers" is not.
        if (text.starts_with(prefix))
            return true;
    }
    return false;
}

// Always answers true, so the caller goes on with the action once the card has been told to close.
// The kind is used for the log line alone, and that is written just while the device is locked.
bool shouldPerformDefaultAction(NSObject* card, const char* kind, NSObject* propertyKey)
{
    if (isDeviceLocked()) {
        NSLog("%s: property: %@", kind, propertyKey);
        // Armed before the card closes and before the caller performs the action, since the flag
        // has to be set by the time the URL is opened.
        if (opensAnotherApplication(propertyKey))
            armDeferredLaunch();
    }
    dismiss(card);
    return true;
}

// Needs a call with an address book record id, which is read without a null check.
// buildAndPresentCard comes here only for ids of 1 or more.
RefPtr<NSObject> buildPersonCard(NSObject* call, NSObject* header)
{
    auto manager = msgSend<RefPtr<NSObject>>(call, "phoneBookManager"_sel);
    auto recordId = msgSend<RefPtr<NSNumber>>(call, "addressBookRecordId"_sel);
    // The manager may already hold the record. If not, giving it the id lets the getABRecordRef
    // further down return the person to display.
    if (!msgSend<RefPtr<NSObject>>(manager, "getABRecordRef"_sel))
        msgSend(manager, "setABRecordId:"_sel, int(recordId->integerValue()));
    auto card = msgSend<RefPtr<NSObject>>(alloc(TLVelmoraPersonViewController_Modern::classObject()),
        "initWithNibName:bundle:addressBook:"_sel, static_cast<NSObject*>(nullptr),
        static_cast<NSObject*>(nullptr), static_cast<NSObject*>(nullptr));
    msgSend(card, "setDisplayedPerson:"_sel, msgSend<RefPtr<NSObject>>(manager, "getABRecordRef"_sel).get());
    msgSend(card, "setPersonHeaderView:"_sel, header);
    // The card answers its own delegate messages through the shouldPerformDefaultAction methods
    // registered below.
    msgSend(card, "setPersonViewDelegate:"_sel, card.get());
    // These setters all take one flag, so they can share a loop; a setter with another argument
    // type must not be added to the list.
    for (SEL option : {"setAllowsEditing:"_sel, "setAllowsActions:"_sel, "setAllowsSharing:"_sel,
             "setShouldShowLinkedPeople:"_sel, "setAllowsContactBlocking:"_sel, "setAllowsDeletion:"_sel,
             "setAllowsAddToFavorites:"_sel, "setAllowsCancel:"_sel})
        msgSend(card, option, true);
    // Together with the identifier this selects the row to highlight: the email or phone value
    // that the call belongs to.
    int property
        = msgSend<bool>(call, "isEmailAddress"_sel) ? kABPersonEmailProperty : kABPersonPhoneProperty;
    auto multiValueId = msgSend<RefPtr<NSNumber>>(call, "addressBookCallerIDMultiValueId"_sel);
    // Falls back to identifier 0 when the call does not say which of the person's values it used.
    int identifier = multiValueId ? int(multiValueId->integerValue()) : 0;
    // Missed calls are highlighted as important, others plainly.
    if (msgSend<bool>(call, "isMissed"_sel))
        msgSend(
            card, "setHighlightedItemForProperty:withIdentifier:important:"_sel, property, identifier, true);
    else
        msgSend(card, "setHighlightedItemForProperty:withIdentifier:"_sel, property, identifier);
    return card;
}

// There is no stored contact, so a temporary person is made with the caller id as its single
// value. Nothing here saves it to the address book.
RefPtr<NSObject> buildUnknownCard(NSObject* call, NSObject* header)
{
    auto card = msgSend<RefPtr<NSObject>>(
        alloc(TLVelmoraUnknownPersonViewController_Modern::classObject()), "init"_sel);
    msgSend(card, "setPersonHeaderView:"_sel, header);
    msgSend(card, "setUnknownPersonViewDelegate:"_sel, card.get());
    auto person = ABPersonCreate();
    auto values = ABMultiValueCreateMutable(kABMultiStringPropertyType);
    auto callerId = msgSend<RefPtr<NSString>>(call, "callerId"_sel);
    bool isEmail = msgSend<bool>(call, "isEmailAddress"_sel);
    // The same choice decides the property, the label and the primary property set on the card.
    // They have to agree, or the card would point at a property the person lacks.
    ABPropertyID property = isEmail ? kABPersonEmailProperty : kABPersonPhoneProperty;
    ABMultiValueAddValueAndLabel(
        values.get(), callerId.get(), isEmail ? kABHomeLabel() : kABPersonPhoneMobileLabel(), nullptr);
    ABRecordSetValue(person.get(), property, values.get(), nullptr);
    msgSend(card, "setPrimaryProperty:"_sel, int(property));
    values = nullptr;
    msgSend(card, "setDisplayedPerson:"_sel, person.get());
    msgSend(card, "setAlternateName:"_sel, msgSend<RefPtr<NSString>>(call, "name"_sel).get());
    auto location = msgSend<RefPtr<NSString>>(call, "callerIdLocation"_sel);
    // The message line is never left without text: a call with no known location shows the unknown
    // label.
    if (!location)
        location = msgSend<RefPtr<NSString>>(TLVelmoraUtils::classObject(), "unknownLabel"_sel);
    msgSend(card, "setMessage:"_sel, location.get());
    msgSend(card, "setAllowsActions:"_sel, true);
    msgSend(card, "setAllowsContactBlocking:"_sel, true);
    msgSend(card, "setAllowsOnlyPhoneActions:"_sel, true);
    // These options are not present on every system. The getter's presence is taken as the sign
    // that the setter can be sent as well.
    if (respondsToSelector(card.get(), "allowsAddingToAddressBook"_sel))
        msgSend(card, "setAllowsAddingToAddressBook:"_sel, true);
    if (respondsToSelector(card.get(), "allowsSendingTextMessage"_sel))
        msgSend(card, "setAllowsSendingTextMessage:"_sel, false);
    return card;
}

void buildAndPresentCard(NSObject* bulletins, NSObject* call)
{
    // Builds and presents views, which UIKit allows on the main thread only. showDetialsView gets
    // here through the main queue.
    rt::assertIsMainThread();
    auto header = msgSend<RefPtr<NSObject>>(
        alloc(TLVelmoraPersonPhoneHeaderView::classObject()), "initWithFrame:"_sel, CGRectZero);
    msgSend(header, "setCall:"_sel, call);
    // Chooses the card: an id of 12 gives the known person's card, while a missing id, 0 or a
    // negative one gives the unknown card.
    auto recordId = msgSend<RefPtr<NSNumber>>(call, "addressBookRecordId"_sel);
    auto card = recordId && recordId->integerValue() >= 1 ? buildPersonCard(call, header.get())
                                                          : buildUnknownCard(call, header.get());
    // The navigation controller supplies the bar in which the card's Cancel button appears.
    auto navigation = msgSend<RefPtr<NSObject>>(
        alloc(UINavigationController::classObject()), "initWithRootViewController:"_sel, card.get());
    msgSend(bulletins, "presentViewController:animated:completion:"_sel, navigation.get(), true,
        UIViewController::Completion());
}

} // namespace

void showDetialsView(id self, SEL, id call)
{
    // Strong references, copied into the block, keep both objects alive until the main queue runs
    // it.
    RefPtr<NSObject> bulletins = self;
    RefPtr<NSObject> record = call;
    // After the table's own handling of the tap (deselection, editing).
    dispatch_async(dispatch_get_main_queue(), [bulletins, record] {
        // A tap without a call ends here and presents nothing.
        if (record)
            buildAndPresentCard(bulletins.get(), record.get());
    });
}

// The handler that transportButtonClicked replaces. It has to be set before the replacement is in
// use, because every call ends by going through it.
void (*previousTransportButtonClicked)(id, SEL, id);
void transportButtonClicked(id self, SEL cmd, id button)
{
    auto card = cardOf(self);
    // On an unlocked device, or for a button outside our cards, nothing changes and the earlier
    // handler runs alone.
    if (isDeviceLocked() && isOurCard(card.get())) {
        // Flag first, then the card, then the earlier handler below, which does the actual
        // opening. Arming after that call would be too late for its launch.
        armDeferredLaunch();
        dismiss(card.get());
    }
    previousTransportButtonClicked(self, cmd, button);
}

void (*previousSendMessagePerformAction)(id, SEL, id, id);
// Same steps as transportButtonClicked, for an action that is also given the item it works on.
void sendMessagePerformAction(id self, SEL cmd, id item, id sender)
{
    auto card = cardOf(self);
    if (isDeviceLocked() && isOurCard(card.get())) {
        armDeferredLaunch();
        dismiss(card.get());
    }
    previousSendMessagePerformAction(self, cmd, item, sender);
}

// FaceTime is placed like a call: never armed.
void (*previousFaceTimePerformAction)(id, SEL, id, id);
void faceTimePerformAction(id self, SEL cmd, id item, id sender)
{
    auto card = cardOf(self);
    // The card closes whether or not the device is locked, unlike in the two handlers above.
    if (isOurCard(card.get()))
        dismiss(card.get());
    previousFaceTimePerformAction(self, cmd, item, sender);
}

void (*previousPropertyPerformAction)(id, SEL, id, id);
void propertyPerformAction(id self, SEL cmd, id item, id sender)
{
    // The empty name for a null item matches neither class below, so the call just goes through to
    // the earlier handler.
    std::string_view kind = item ? object_getClassName(item) : "";
    bool isEmail = kind == "ABPropertyGroupEmailAddressItem";
    if (isEmail || kind == "ABPropertyGroupPhoneItem") {
        // Reaches an unknown card without having to find it: the card observes this notification
        // from viewDidLoad on. It is posted for both kinds of item, locked or not.
        NSNotificationCenter::defaultCenter()->post(dismissUnknownPersonNotification);
        // Email opens another application and has to wait for the passcode; a phone item is not
        // armed.
        if (isEmail && isDeviceLocked())
            armDeferredLaunch();
    }
    previousPropertyPerformAction(self, cmd, item, sender);
}

} // namespace velmora::card

using namespace velmora::card;

void TLVelmoraPersonViewController_Modern::registerClass(
    rt::ClassBuilder<TLVelmoraPersonViewController_Modern>& b)
{
    using C = TLVelmoraPersonViewController_Modern;
    // Reached in two ways by this name: from the Cancel button and from dismiss(). Renaming the
    // selector means changing each of them.
    b.method<&C::dismisViewController>("dismisViewController:");
    b.method<&C::viewDidAppear>("viewDidAppear:");
    b.method<&C::setEditingAnimated>("setEditing:animated:");
    b.method<&C::contactViewControllerShouldPerformDefaultAction>(
        "contactViewController:shouldPerformDefaultActionForContact:property:labeledValue:");
    b.method<&C::personViewControllerShouldPerformDefaultAction>(
        "personViewController:shouldPerformDefaultActionForPerson:property:identifier:");
    b.method<&C::shouldAutorotateToInterfaceOrientation>("shouldAutorotateToInterfaceOrientation:");
}

void TLVelmoraPersonViewController_Modern::dismisViewController(NSObject*)
{
    msgSend(this, "dismissViewControllerAnimated:completion:"_sel, true, UIViewController::Completion());
}

void TLVelmoraPersonViewController_Modern::viewDidAppear(bool animated)
{
    msgSendSuper(this, Super::classObject(), "viewDidAppear:"_sel, animated);
    // Runs at every appearance, after the base class has had its chance to set a left button of
    // its own.
    putCancelButtonIfEmpty(this);
}

void TLVelmoraPersonViewController_Modern::setEditingAnimated(bool editing, bool animated)
{
    msgSendSuper(this, Super::classObject(), "setEditing:animated:"_sel, editing, animated);
    // Leaving editing can empty the left slot, so Cancel is put back. While editing, the slot is
    // left to the base class.
    if (!editing)
        putCancelButtonIfEmpty(this);
}

bool TLVelmoraPersonViewController_Modern::contactViewControllerShouldPerformDefaultAction(
    NSObject*, NSObject*, NSObject* propertyKey, NSObject*)
{
    return shouldPerformDefaultAction(this, "Known", propertyKey);
}

// This variant receives a numeric property instead of a key string, so there is no prefix to
// check: it closes the card without arming a launch.
bool TLVelmoraPersonViewController_Modern::personViewControllerShouldPerformDefaultAction(
    NSObject*, NSObject*, int, int)
{
    dismiss(this);
    return true;
}

bool TLVelmoraPersonViewController_Modern::shouldAutorotateToInterfaceOrientation(NSInteger)
{
    return true;
}

void TLVelmoraUnknownPersonViewController_Modern::registerClass(
    rt::ClassBuilder<TLVelmoraUnknownPersonViewController_Modern>& b)
{
    using C = TLVelmoraUnknownPersonViewController_Modern;
    b.method<&C::viewDidLoad>("viewDidLoad");
    b.method<&C::viewDidUnload>("viewDidUnload");
    b.method<&C::dealloc>("dealloc");
    // Besides the button and dismiss(), the notification observer set up in viewDidLoad also uses
    // this name.
    b.method<&C::dismisViewController>("dismisViewController:");
    b.method<&C::unknownPersonViewControllerDidResolveToPerson>(
        "unknownPersonViewController:didResolveToPerson:");
    b.method<&C::unknownPersonViewControllerShouldPerformDefaultAction>(
        "unknownPersonViewController:shouldPerformDefaultActionForPerson:property:identifier:");
    b.method<&C::contactViewControllerShouldPerformDefaultAction>(
        "contactViewController:shouldPerformDefaultActionForContact:property:labeledValue:");
    b.method<&C::shouldAutorotateToInterfaceOrientation>("shouldAutorotateToInterfaceOrientation:");
}

void TLVelmoraUnknownPersonViewController_Modern::dealloc()
{
    // Has to come before the base dealloc, so that the notification centre does not keep sending
    // to a destroyed card. Removing an observer that is no longer registered does no harm, so it
    // may follow viewDidUnload.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
    msgSendSuper(this, Super::classObject(), "dealloc"_sel);
}

void TLVelmoraUnknownPersonViewController_Modern::viewDidLoad()
{
    msgSendSuper(this, Super::classObject(), "viewDidLoad"_sel);
    // Set without looking at the slot first, unlike on the known person's card, and once per load
    // instead of at each appearance.
    msgSend(msgSend<RefPtr<NSObject>>(this, "navigationItem"_sel), "setLeftBarButtonItem:"_sel,
        cancelButton(this).get());
    // No sender is given, so the notification closes the card whichever object posts it.
    NSNotificationCenter::defaultCenter()->addObserver(
        this, "dismisViewController:"_sel, NSString::create(dismissUnknownPersonNotification).get(), nullptr);
}

void TLVelmoraUnknownPersonViewController_Modern::viewDidUnload()
{
    msgSendSuper(this, Super::classObject(), "viewDidUnload"_sel);
    // Pairs with the registration in viewDidLoad. If the view is loaded again, the card would
    // otherwise be registered twice.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
}

void TLVelmoraUnknownPersonViewController_Modern::dismisViewController(NSObject*)
{
    msgSend(this, "dismissViewControllerAnimated:completion:"_sel, true, UIViewController::Completion());
}

// Deliberately does nothing with the result: resolving to a person leaves the card open until
// something else closes it.
void TLVelmoraUnknownPersonViewController_Modern::unknownPersonViewControllerDidResolveToPerson(
    NSObject*, NSObject*)
{
}

bool TLVelmoraUnknownPersonViewController_Modern::unknownPersonViewControllerShouldPerformDefaultAction(
    NSObject*, NSObject*, int, int)
{
    // As on the known card, the numeric variant just closes the card and lets the action proceed.
    dismiss(this);
    return true;
}

bool TLVelmoraUnknownPersonViewController_Modern::contactViewControllerShouldPerformDefaultAction(
    NSObject*, NSObject*, NSObject* propertyKey, NSObject*)
{
    // Shares the locked-device check with the known card; only the word in the log differs.
    return shouldPerformDefaultAction(this, "Unknown", propertyKey);
}

bool TLVelmoraUnknownPersonViewController_Modern::shouldAutorotateToInterfaceOrientation(NSInteger)
{
    return true;
}
