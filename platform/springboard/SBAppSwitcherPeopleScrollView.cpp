/*
 * Answers questions about the row by forwarding them to the controller, and lets the controller
 * make columns on each layout pass. It keeps no people or columns of its own. The controller is
 * held weakly, so once it is gone the queries give nil, -1 or an empty array.
 */
#include "SBAppSwitcherPeopleScrollView.h"

#include <runtime/MainThread.h>

#include <foundation/NSArray.h>

#include "SBAppSwitcherPeopleViewController.h"

VM_DEFINE_CLASS(SBAppSwitcherPeopleScrollView)

void SBAppSwitcherPeopleScrollView::registerClass(rt::ClassBuilder<SBAppSwitcherPeopleScrollView>& b)
{
    using C = SBAppSwitcherPeopleScrollView;
    b.method<&C::viewForPersonAtIndex>("_viewForPersonAtIndex:");
    b.method<&C::buttonForAction>("_buttonForAction:");
    b.method<&C::expandedPersonIndex>("_expandedPersonIndex");
    b.method<&C::displayedPeople>("_displayedPeople");
    b.method<&C::layoutSubviews>("layoutSubviews");
}

void SBAppSwitcherPeopleScrollView::layoutSubviews()
{
    msgSendSuper(this, UIScrollView::classObject(), "layoutSubviews"_sel);
    // makeShownColumns skips columns that exist, so repeated layout passes do not duplicate views.
    if (auto controller = this->controller())
        controller->makeShownColumns();
}

void SBAppSwitcherPeopleScrollView::setController(SBAppSwitcherPeopleViewController* controller)
{
    // The controller is given this view in loadView, so a strong reference back would form a
    // cycle.
    m_controller = controller;
}

RefPtr<SBAppSwitcherPeopleViewController> SBAppSwitcherPeopleScrollView::controller() const
{
    // The strong reference returned here keeps the controller alive for the length of the caller's
    // query.
    return dynamicDowncast<SBAppSwitcherPeopleViewController>(m_controller.get());
}

RefPtr<UIView> SBAppSwitcherPeopleScrollView::viewForPersonAtIndex(NSUInteger index) const
{
    auto controller = this->controller();
    // Nil also for a person whose column has not been made yet.
    return controller ? controller->personView(index) : nullptr;
}

RefPtr<UIView> SBAppSwitcherPeopleScrollView::buttonForAction(NSObject* action) const
{
    auto controller = this->controller();
    return controller ? controller->actionButton(action) : nullptr;
}

NSInteger SBAppSwitcherPeopleScrollView::expandedPersonIndex() const
{
    auto controller = this->controller();
    return controller ? controller->expandedIndex() : -1;
}

RefPtr<NSArray> SBAppSwitcherPeopleScrollView::displayedPeople() const
{
    auto controller = this->controller();
    return controller ? controller->displayedPeople() : NSArray::create();
}
