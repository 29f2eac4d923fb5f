/*
 * Presents a person's card by wrapping one ABContactViewController, which holds the person, the
 * header, the message and the options. The wrapper keeps only the delegate, the alternate name and
 * a copy of the primary property. Access to the wrapped controller goes through content(), which
 * makes it on first use, so the card can be set up before loadView takes over its view. Questions
 * about a tapped value travel the other way, from the wrapped controller through this one to the
 * delegate.
 */
#include "ABUnknownPersonViewController_Modern.h"

#include <addressbook/ABPerson.h>
#include <foundation/NSString.h>
#include <uikit/UIApplication.h>

VM_DEFINE_CLASS(ABUnknownPersonViewController_Modern)

void ABUnknownPersonViewController_Modern::registerClass(
    rt::ClassBuilder<ABUnknownPersonViewController_Modern>& b)
{
    using C = ABUnknownPersonViewController_Modern;
    b.method<&C::displayedPerson>("displayedPerson");
    b.method<&C::setDisplayedPerson>("setDisplayedPerson:");
    b.method<&C::personHeaderView>("personHeaderView");
    b.method<&C::setPersonHeaderView>("setPersonHeaderView:");
    b.method<&C::unknownPersonViewDelegate>("unknownPersonViewDelegate");
    b.method<&C::setUnknownPersonViewDelegate>("setUnknownPersonViewDelegate:");
    b.method<&C::primaryProperty>("primaryProperty");
    b.method<&C::setPrimaryProperty>("setPrimaryProperty:");
    b.method<&C::alternateName>("alternateName");
    b.method<&C::setAlternateName>("setAlternateName:");
    b.method<&C::message>("message");
    b.method<&C::setMessage>("setMessage:");
    b.method<&C::allowsActions>("allowsActions");
    b.method<&C::setAllowsActions>("setAllowsActions:");
    b.method<&C::allowsContactBlocking>("allowsContactBlocking");
    b.method<&C::setAllowsContactBlocking>("setAllowsContactBlocking:");
    b.method<&C::allowsOnlyPhoneActions>("allowsOnlyPhoneActions");
    b.method<&C::setAllowsOnlyPhoneActions>("setAllowsOnlyPhoneActions:");
    b.method<&C::allowsAddingToAddressBook>("allowsAddingToAddressBook");
    b.method<&C::setAllowsAddingToAddressBook>("setAllowsAddingToAddressBook:");
    b.method<&C::allowsSendingTextMessage>("allowsSendingTextMessage");
    b.method<&C::setAllowsSendingTextMessage>("setAllowsSendingTextMessage:");
    b.method<&C::loadView>("loadView");
    b.method<&C::contactViewControllerShouldPerformDefaultAction>(
        "contactViewController:shouldPerformDefaultActionForContact:property:labeledValue:");
    b.method<&C::shouldAutorotateToInterfaceOrientation>("shouldAutorotateToInterfaceOrientation:");
}

// The content can outlive this object if someone else holds it, so its link to the parent is cut
// here. The member is tested directly because content() would make a new controller around an
// object that is being destroyed.
ABUnknownPersonViewController_Modern::~ABUnknownPersonViewController_Modern()
{
    if (m_content)
        m_content->setParentViewController(nullptr);
}

// Const getters such as allowsActions() come here too, so merely reading an option can make the
// controller; that is why m_content is mutable and the constness of this is cast away.
RefPtr<ABContactViewController> ABUnknownPersonViewController_Modern::content() const
{
    if (!m_content)
        m_content
            = ABContactViewController::createForCard(const_cast<ABUnknownPersonViewController_Modern*>(this));
    return m_content;
}

RefPtr<NSObject> ABUnknownPersonViewController_Modern::displayedPerson() const
{
    return content()->contact();
}

void ABUnknownPersonViewController_Modern::setDisplayedPerson(NSObject* person)
{
    // An object that is not an ABPerson sets a null contact. The contact has to be set before
    // updateName, which reads it back from the content.
    content()->setContact(dynamicDowncast<ABPerson>(person));
    updateName();
}

void ABUnknownPersonViewController_Modern::setPersonHeaderView(NSObject* view)
{
    content()->setHeaderView(dynamicDowncast<UIView>(view));
}

void ABUnknownPersonViewController_Modern::setPrimaryProperty(int property)
{
    // The getter answers from this copy, which is -1 until set, so both have to change together.
    m_primaryProperty = property;
    content()->setPrimaryProperty(property);
}

void ABUnknownPersonViewController_Modern::setAlternateName(NSObject* name)
{
    // Anything but a string drops the alternate name, and the card goes back to the person's own.
    m_alternateName = dynamicDowncast<NSString>(name);
    updateName();
}

// The alternate name, else what the person is called.
void ABUnknownPersonViewController_Modern::updateName()
{
    auto person = content()->contact();
    // Only null is tested, so an empty alternate name still hides the person's. The whole choice
    // stays inside the call because get() does not keep the composite name alive: stored in a raw
    // pointer first, it could dangle by the time it is used.
    content()->setDisplayName(m_alternateName ? m_alternateName.get()
            : person                          ? person->compositeName().get()
                                              : nullptr);
}

void ABUnknownPersonViewController_Modern::setMessage(NSObject* message)
{
    content()->setMessage(dynamicDowncast<NSString>(message));
}

void ABUnknownPersonViewController_Modern::loadView()
{
    // The content's view becomes this controller's own view, not a subview of it; asking for it
    // makes the content load it.
    setView(msgSend<RefPtr<UIView>>(content(), "view"_sel).get());
}

bool ABUnknownPersonViewController_Modern::contactViewControllerShouldPerformDefaultAction(
    NSObject*, NSObject* contact, NSObject* propertyKey, NSObject* labeledValue)
{
    // The first get() turns the weak pointer into a strong reference that lasts through the call,
    // the second takes the raw pointer, null once the delegate is gone. The delegate is given this
    // controller as the sender, not the content that asked.
    return ABContactViewController::askCardDelegate(m_delegate.get().get(),
        "unknownPersonViewController:shouldPerformDefaultActionForPerson:property:identifier:"_sel, this,
        contact, propertyKey, labeledValue);
}

bool ABUnknownPersonViewController_Modern::shouldAutorotateToInterfaceOrientation(NSInteger orientation)
{
    // Portrait upside down is a separate value in UIKit and is refused like the landscape ones.
    return orientation == UIInterfaceOrientationPortrait;
}
