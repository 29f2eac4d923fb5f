#pragma once

// The card of a caller the address book does not know, built from a person
// made in memory (ABPersonCreate) with the caller's number or address. It
// shows the alternate name as the card's name and a message under it, and
// the primary property's values first. A tap on a value reaches the card as
//     contactViewController:shouldPerformDefaultActionForContact:property:labeledValue:
// which the card passes to its unknownPersonViewDelegate (held weakly) as
//     unknownPersonViewController:shouldPerformDefaultActionForPerson:property:identifier:
// (YES when the delegate does not answer it).

#include <uikit/UIViewController.h>

#include "ABContactViewController.h"

class ABUnknownPersonViewController_Modern : public UIViewController {
    VM_DECLARE_CLASS(ABUnknownPersonViewController_Modern, UIViewController)
public:
    RefPtr<NSObject> displayedPerson() const;
    void setDisplayedPerson(NSObject* person);
    RefPtr<UIView> personHeaderView() const { return content()->headerView(); }
    void setPersonHeaderView(NSObject* view);
    RefPtr<NSObject> unknownPersonViewDelegate() const { return m_delegate.get(); }
    void setUnknownPersonViewDelegate(NSObject* delegate) { m_delegate = delegate; }
    int primaryProperty() const { return m_primaryProperty; }
    void setPrimaryProperty(int property);
    RefPtr<NSString> alternateName() const { return m_alternateName; }
    void setAlternateName(NSObject* name);
    RefPtr<NSString> message() const { return content()->message(); }
    void setMessage(NSObject* message);

    bool allowsActions() const { return content()->options().allowsActions; }
    void setAllowsActions(bool allows)
    {
        content()->setOption(&ABContactViewController::Options::allowsActions, allows);
    }
    bool allowsContactBlocking() const { return content()->options().allowsContactBlocking; }
    void setAllowsContactBlocking(bool allows)
    {
        content()->setOption(&ABContactViewController::Options::allowsContactBlocking, allows);
    }
    bool allowsOnlyPhoneActions() const { return content()->options().allowsOnlyPhoneActions; }
    void setAllowsOnlyPhoneActions(bool allows)
    {
        content()->setOption(&ABContactViewController::Options::allowsOnlyPhoneActions, allows);
    }
    bool allowsAddingToAddressBook() const { return content()->options().allowsAddingToAddressBook; }
    void setAllowsAddingToAddressBook(bool allows)
    {
        content()->setOption(&ABContactViewController::Options::allowsAddingToAddressBook, allows);
    }
    bool allowsSendingTextMessage() const { return content()->options().allowsSendingTextMessage; }
    void setAllowsSendingTextMessage(bool allows)
    {
        content()->setOption(&ABContactViewController::Options::allowsSendingTextMessage, allows);
    }

    void loadView();
    bool contactViewControllerShouldPerformDefaultAction(
        NSObject* contactViewController, NSObject* contact, NSObject* propertyKey, NSObject* labeledValue);
    // Portrait only.
    bool shouldAutorotateToInterfaceOrientation(NSInteger orientation);

    RefPtr<ABContactViewController> content() const;

protected:
    ABUnknownPersonViewController_Modern() = default;
    ~ABUnknownPersonViewController_Modern() override;

private:
    void updateName();

    mutable RefPtr<ABContactViewController> m_content;
    WeakPtr<NSObject> m_delegate;
    RefPtr<NSString> m_alternateName;
    int m_primaryProperty {-1};
};
