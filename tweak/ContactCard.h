#pragma once

// Contact cards for the recent-calls list. showDetialsView: (added to the
// bulletin view controller; the selector is spelled so) builds, in a later
// turn of the main queue, a card headed by the call's details: the person's
// card when the call has an address-book record, else a card made from the
// number or address. The card is presented in a navigation controller over
// the Notification Center, has a Cancel button and closes itself before any
// action it offers runs.
//
// On the lock screen, actions that would bring another application up arm
// the deferred launch of DeviceLock.h, so their URL waits for the passcode;
// numbers and FaceTime go straight through. The hooks on the platform's
// action classes act on every card of the process but close only these.

#include <addressbookui/ABPersonViewController_Modern.h>
#include <addressbookui/ABUnknownPersonViewController_Modern.h>

namespace velmora::card {

// Posted in-process by the generic property action; every live unknown card closes.
inline constexpr const char* dismissUnknownPersonNotification
    = "com.tovrel.DismissUnknownPersonViewController";

// SBBulletinViewController.
void showDetialsView(id self, SEL, id call);

// The platform's contact actions.
extern void (*previousTransportButtonClicked)(id, SEL, id);
void transportButtonClicked(id self, SEL, id button);
extern void (*previousSendMessagePerformAction)(id, SEL, id, id);
void sendMessagePerformAction(id self, SEL, id item, id sender);
extern void (*previousFaceTimePerformAction)(id, SEL, id, id);
void faceTimePerformAction(id self, SEL, id item, id sender);
extern void (*previousPropertyPerformAction)(id, SEL, id, id);
void propertyPerformAction(id self, SEL, id item, id sender);

} // namespace velmora::card

// The card of a caller in the address book, with the caller's entry highlighted.
class TLVelmoraPersonViewController_Modern : public ABPersonViewController_Modern {
    VM_DECLARE_CLASS(TLVelmoraPersonViewController_Modern, ABPersonViewController_Modern)
public:
    void dismisViewController(NSObject*);
    void viewDidAppear(bool animated);
    void setEditingAnimated(bool editing, bool animated);
    bool contactViewControllerShouldPerformDefaultAction(
        NSObject* contactViewController, NSObject* contact, NSObject* propertyKey, NSObject* labeledValue);
    bool personViewControllerShouldPerformDefaultAction(
        NSObject* personViewController, NSObject* person, int property, int identifier);
    bool shouldAutorotateToInterfaceOrientation(NSInteger);

protected:
    TLVelmoraPersonViewController_Modern() = default;
};

// The card of a caller the address book does not know.
class TLVelmoraUnknownPersonViewController_Modern : public ABUnknownPersonViewController_Modern {
    VM_DECLARE_CLASS(TLVelmoraUnknownPersonViewController_Modern, ABUnknownPersonViewController_Modern)
public:
    void viewDidLoad();
    void viewDidUnload();
    // Stops observing, then lets the platform's card go.
    void dealloc();
    void dismisViewController(NSObject*);
    void unknownPersonViewControllerDidResolveToPerson(NSObject* controller, NSObject* person);
    bool unknownPersonViewControllerShouldPerformDefaultAction(
        NSObject* controller, NSObject* person, int property, int identifier);
    bool contactViewControllerShouldPerformDefaultAction(
        NSObject* contactViewController, NSObject* contact, NSObject* propertyKey, NSObject* labeledValue);
    bool shouldAutorotateToInterfaceOrientation(NSInteger);

protected:
    TLVelmoraUnknownPersonViewController_Modern() = default;
};
