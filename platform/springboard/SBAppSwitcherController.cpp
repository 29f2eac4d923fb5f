/*
 * Builds one people row and its data source together on first request and hands out the same pair
 * afterwards. Both getters go through peopleViewController, which must run on the main thread and
 * sends the row its setup messages in a fixed order.
 */
#include "SBAppSwitcherController.h"

#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>

VM_DEFINE_CLASS(SBAppSwitcherController)

void SBAppSwitcherController::registerClass(rt::ClassBuilder<SBAppSwitcherController>& b)
{
    using C = SBAppSwitcherController;
    b.classMethod<&C::sharedInstance>("sharedInstance");
    b.method<&C::peopleViewController>("peopleViewController");
    b.method<&C::peopleDataSource>("peopleDataSource");
}

namespace {

// Creating through alloc and init messages lets a replaced method take part; a result that is not
// a T becomes nil.
template <typename T> RefPtr<T> makeByMessages()
{
    return dynamicDowncast<T>(
        msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(T::classObject(), "alloc"_sel), "init"_sel));
}

} // namespace

RefPtr<SBAppSwitcherController> SBAppSwitcherController::sharedInstance(Class)
{
    rt::assertIsMainThread();
    static constinit rt::ProcessWide<RefPtr<SBAppSwitcherController>> shared;
    return shared.get([] { return make<SBAppSwitcherController>(); });
}

RefPtr<SBAppSwitcherPeopleRecentsPlusFavoritesDataSource> SBAppSwitcherController::peopleDataSource()
{
    // Called for its effect: it fills m_peopleDataSource if the row has not been made yet.
    peopleViewController();
    return m_peopleDataSource;
}

RefPtr<SBAppSwitcherPeopleViewController> SBAppSwitcherController::peopleViewController()
{
    rt::assertIsMainThread();
    if (m_peopleViewController)
        return m_peopleViewController;
    m_peopleDataSource = makeByMessages<SBAppSwitcherPeopleRecentsPlusFavoritesDataSource>();
    m_peopleViewController = makeByMessages<SBAppSwitcherPeopleViewController>();
    auto row = m_peopleViewController;
    // The row does not retain its data source; m_peopleDataSource does. The source must be set
    // before it is configured, and configured before the scroll view, which builds its columns
    // from the loaded people.
    msgSend(row, "setActiveDataSource:"_sel, static_cast<NSObject*>(m_peopleDataSource.get()));
    msgSend(row, "_configureDataSourceIfNecessaryAndPossible"_sel);
    msgSend(row, "_configurePeopleScrollView"_sel);
    msgSend(row, "_configureGestureRecognizers"_sel);
    msgSend(row, "setLegibilitySettings:"_sel,
        static_cast<NSObject*>(_UILegibilitySettings::sharedInstanceForStyle(nullptr, 1).get()));
    msgSend(row, "switcherWillBePresented:"_sel, true);
    return row;
}
