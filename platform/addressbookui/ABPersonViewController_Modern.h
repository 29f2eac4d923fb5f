#pragma once

// The contact card of a person in the address book. The person's values are
// shown by its contact view controller (ABContactViewController.h), whose
// contactDelegate the card is; a tap on a value reaches the card as
//     contactViewController:shouldPerformDefaultActionForContact:property:labeledValue:
// which the card passes to its personViewDelegate (held weakly) as
//     personViewController:shouldPerformDefaultActionForPerson:property:identifier:
// (YES when the delegate does not answer it).
//
// With editing allowed the navigation item's right button is Edit. Editing
// puts Cancel (when allowed) on the left and Done on the right; ending it
// empties the left slot and puts Edit back.

#include <uikit/UIViewController.h>

#include "ABContactViewController.h"

class ABPersonViewController_Modern : public UIViewController {
    VM_DECLARE_CLASS(ABPersonViewController_Modern, UIViewController)
public:
    RefPtr<NSObject> initWithNibNameBundleAddressBook(
        NSObject* nibName, NSObject* bundle, NSObject* addressBook);

    RefPtr<NSObject> displayedPerson() const;
    void setDisplayedPerson(NSObject* person);
    RefPtr<UIView> personHeaderView() const { return content()->headerView(); }
    void setPersonHeaderView(NSObject* view);
    RefPtr<NSObject> personViewDelegate() const { return m_delegate.get(); }
    void setPersonViewDelegate(NSObject* delegate) { m_delegate = delegate; }

    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool);
    void setAllowsActions(bool allows)
    {
        content()->setOption(&ABContactViewController::Options::allowsActions, allows);
    }
    void setAllowsSharing(bool allows)
    {
        content()->setOption(&ABContactViewController::Options::allowsSharing, allows);
    }
    void setAllowsContactBlocking(bool allows)
    {
        content()->setOption(&ABContactViewController::Options::allowsContactBlocking, allows);
    }
    void setAllowsAddToFavorites(bool allows)
    {
        content()->setOption(&ABContactViewController::Options::allowsAddToFavorites, allows);
    }
    bool shouldShowLinkedPeople() const { return m_showsLinkedPeople; }
    void setShouldShowLinkedPeople(bool shows) { m_showsLinkedPeople = shows; }
    bool allowsDeletion() const { return m_allowsDeletion; }
    void setAllowsDeletion(bool allows) { m_allowsDeletion = allows; }
    bool allowsCancel() const { return m_allowsCancel; }
    void setAllowsCancel(bool allows) { m_allowsCancel = allows; }
    void setHighlightedItemForPropertyWithIdentifier(int property, int identifier);
    void setHighlightedItemForPropertyWithIdentifierImportant(int property, int identifier, bool important);

    void loadView();
    void setEditingAnimated(bool editing, bool animated);
    bool contactViewControllerShouldPerformDefaultAction(
        NSObject* contactViewController, NSObject* contact, NSObject* propertyKey, NSObject* labeledValue);
    // Portrait only.
    bool shouldAutorotateToInterfaceOrientation(NSInteger orientation);

    // The body, made with the card.
    RefPtr<ABContactViewController> content() const;

protected:
    ABPersonViewController_Modern() = default;
    ~ABPersonViewController_Modern() override;

private:
    void showEditButton();
    void beginEditing(NSObject*);
    void endEditing(NSObject*);

    mutable RefPtr<ABContactViewController> m_content;
    WeakPtr<NSObject> m_delegate;
    bool m_allowsEditing {false};
    bool m_showsLinkedPeople {false};
    bool m_allowsDeletion {false};
    bool m_allowsCancel {false};
};
