/*
 * Acts as a thin shell around a contact view controller that shows the person's values. The
 * setters for person, header and highlight hand their arguments to that body, which content()
 * makes on first use, so any of them may be the call that creates it. UIViewController keeps the
 * editing state, and the code here swaps the navigation bar buttons when that state changes. A tap
 * comes back from the body as a question, which is put to the card's own delegate.
 */
#include "ABPersonViewController_Modern.h"

#include <addressbook/ABPerson.h>
#include <foundation/NSString.h>
#include <uikit/UIApplication.h>
#include <uikit/UINavigationItem.h>

VM_DEFINE_CLASS(ABPersonViewController_Modern)

void ABPersonViewController_Modern::registerClass(rt::ClassBuilder<ABPersonViewController_Modern>& b)
{
    using C = ABPersonViewController_Modern;
    b.method<&C::initWithNibNameBundleAddressBook>("initWithNibName:bundle:addressBook:");
    b.method<&C::displayedPerson>("displayedPerson");
    b.method<&C::setDisplayedPerson>("setDisplayedPerson:");
    b.method<&C::personHeaderView>("personHeaderView");
    b.method<&C::setPersonHeaderView>("setPersonHeaderView:");
    b.method<&C::personViewDelegate>("personViewDelegate");
    b.method<&C::setPersonViewDelegate>("setPersonViewDelegate:");
    b.method<&C::allowsEditing>("allowsEditing");
    b.method<&C::setAllowsEditing>("setAllowsEditing:");
    b.method<&C::setAllowsActions>("setAllowsActions:");
    b.method<&C::setAllowsSharing>("setAllowsSharing:");
    b.method<&C::shouldShowLinkedPeople>("shouldShowLinkedPeople");
    b.method<&C::setShouldShowLinkedPeople>("setShouldShowLinkedPeople:");
    b.method<&C::setAllowsContactBlocking>("setAllowsContactBlocking:");
    b.method<&C::allowsDeletion>("allowsDeletion");
    b.method<&C::setAllowsDeletion>("setAllowsDeletion:");
    b.method<&C::setAllowsAddToFavorites>("setAllowsAddToFavorites:");
    b.method<&C::allowsCancel>("allowsCancel");
    b.method<&C::setAllowsCancel>("setAllowsCancel:");
    b.method<&C::setHighlightedItemForPropertyWithIdentifier>(
        "setHighlightedItemForProperty:withIdentifier:");
    b.method<&C::setHighlightedItemForPropertyWithIdentifierImportant>(
        "setHighlightedItemForProperty:withIdentifier:important:");
    b.method<&C::loadView>("loadView");
    b.method<&C::setEditingAnimated>("setEditing:animated:");
    b.method<&C::contactViewControllerShouldPerformDefaultAction>(
        "contactViewController:shouldPerformDefaultActionForContact:property:labeledValue:");
    b.method<&C::shouldAutorotateToInterfaceOrientation>("shouldAutorotateToInterfaceOrientation:");
    b.method<&C::beginEditing>("_beginEditing:");
    b.method<&C::endEditing>("_endEditing:");
}

// The address book argument is left unnamed and goes unused. Initialization is sent as a message,
// so an override of initWithNibName:bundle: in a subclass runs too.
RefPtr<NSObject> ABPersonViewController_Modern::initWithNibNameBundleAddressBook(
    NSObject* nibName, NSObject* bundle, NSObject*)
{
    return msgSend<RefPtr<NSObject>>(this, "initWithNibName:bundle:"_sel, nibName, bundle);
}

ABPersonViewController_Modern::~ABPersonViewController_Modern()
{
    // Tests the field and not content(), which would make a new body for a card that is going
    // away. Others may still hold a reference to the body, so it must not keep this card as its
    // parent.
    if (m_content)
        m_content->setParentViewController(nullptr);
}

// The field is mutable so that const getters such as displayedPerson() can create the body as
// well. The cast is needed because the body takes the card as a non-const parent and delegate.
RefPtr<ABContactViewController> ABPersonViewController_Modern::content() const
{
    if (!m_content)
        m_content = ABContactViewController::createForCard(const_cast<ABPersonViewController_Modern*>(this));
    return m_content;
}

RefPtr<NSObject> ABPersonViewController_Modern::displayedPerson() const
{
    return content()->contact();
}

void ABPersonViewController_Modern::setDisplayedPerson(NSObject* person)
{
    // An object of another class gives null here, and then both the contact and the name are set
    // to null.
    auto* shown = dynamicDowncast<ABPerson>(person);
    content()->setContact(shown);
    // The name is read once, at this point. If the person is renamed later, the card has to be
    // given the person again for the new name to reach the body.
    content()->setDisplayName(shown ? shown->compositeName().get() : nullptr);
}

void ABPersonViewController_Modern::setPersonHeaderView(NSObject* view)
{
    content()->setHeaderView(dynamicDowncast<UIView>(view));
}

void ABPersonViewController_Modern::setAllowsEditing(bool allows)
{
    m_allowsEditing = allows;
    // During editing the right slot holds Done, so it is left alone; setEditingAnimated() calls
    // showEditButton() at the end of editing, which reads the new flag then.
    if (!isEditing())
        showEditButton();
}

void ABPersonViewController_Modern::showEditButton()
{
    RefPtr<UIBarButtonItem> edit;
    if (m_allowsEditing) {
        edit = dynamicDowncast<UIBarButtonItem>(
            msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(UIBarButtonItem::classObject(), "alloc"_sel),
                "initWithBarButtonSystemItem:target:action:"_sel, NSInteger(UIBarButtonSystemItemEdit),
                static_cast<NSObject*>(this), "_beginEditing:"_sel));
    }
    // With editing not allowed the pointer is still null, and passing it empties the slot,
    // removing an Edit button put there earlier.
    navigationItem()->setRightBarButtonItem(edit.get());
}

void ABPersonViewController_Modern::setHighlightedItemForPropertyWithIdentifier(int property, int identifier)
{
    content()->setHighlight(ABContactViewController::Highlight {property, identifier, false});
}

void ABPersonViewController_Modern::setHighlightedItemForPropertyWithIdentifierImportant(
    int property, int identifier, bool important)
{
    content()->setHighlight(ABContactViewController::Highlight {property, identifier, important});
}

void ABPersonViewController_Modern::loadView()
{
    // Asking for the body's view makes it load if it has not yet. That view becomes the card's own
    // view, with no container between them.
    auto body = msgSend<RefPtr<UIView>>(content(), "view"_sel);
    setView(body.get());
}

void ABPersonViewController_Modern::setEditingAnimated(bool editing, bool animated)
{
    // Must be read before the base class call, which changes the state.
    bool was = isEditing();
    UIViewController::setEditingAnimated(editing, animated);
    // A repeated call stops here: sending NO to a card that is not editing leaves both button
    // slots as they were.
    if (editing == was)
        return;
    auto item = navigationItem();
    if (!editing) {
        item->setLeftBarButtonItem(nullptr);
        showEditButton();
        return;
    }
    auto make = [this](NSInteger systemItem, SEL action) {
        return msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(UIBarButtonItem::classObject(), "alloc"_sel),
            "initWithBarButtonSystemItem:target:action:"_sel, systemItem, static_cast<NSObject*>(this),
            action);
    };
    // The flag is read when editing starts, so a change to it during editing shows at the next
    // start. The temporary returned by make() keeps the button alive until the setter returns.
    item->setLeftBarButtonItem(
        m_allowsCancel ? make(UIBarButtonSystemItemCancel, "_endEditing:"_sel).get() : nullptr);
    item->setRightBarButtonItem(make(UIBarButtonSystemItemDone, "_endEditing:"_sel).get());
}

void ABPersonViewController_Modern::beginEditing(NSObject*)
{
    // Sent as a message rather than called directly, so a subclass that overrides the selector
    // sees the button taps as well.
    msgSend(this, "setEditing:animated:"_sel, true, true);
}

void ABPersonViewController_Modern::endEditing(NSObject*)
{
    msgSend(this, "setEditing:animated:"_sel, false, true);
}

bool ABPersonViewController_Modern::contactViewControllerShouldPerformDefaultAction(
    NSObject*, NSObject* contact, NSObject* propertyKey, NSObject* labeledValue)
{
    // The strong reference taken from the weak field lives until the call returns, so the delegate
    // cannot disappear while it is answering. A result of true lets the body go on with the
    // value's default action; false stops it.
    return ABContactViewController::askCardDelegate(m_delegate.get().get(),
        "personViewController:shouldPerformDefaultActionForPerson:property:identifier:"_sel, this, contact,
        propertyKey, labeledValue);
}

bool ABPersonViewController_Modern::shouldAutorotateToInterfaceOrientation(NSInteger orientation)
{
    return orientation == UIInterfaceOrientationPortrait;
}
