#pragma once

// The platform's own app switcher, as far as its people row goes: it makes
// its row and the row's data source (recents and favourites) on first need,
// sets them up as the row expects and keeps both; a plug-in that wants a row
// of its own makes another.

#include "SBAppSwitcherPeopleRecentsPlusFavoritesDataSource.h"
#include "SBAppSwitcherPeopleViewController.h"

class SBAppSwitcherController : public NSObject {
    VM_DECLARE_CLASS(SBAppSwitcherController, NSObject)
public:
    static RefPtr<SBAppSwitcherController> sharedInstance(Class = nullptr);

    RefPtr<SBAppSwitcherPeopleViewController> peopleViewController();
    RefPtr<SBAppSwitcherPeopleRecentsPlusFavoritesDataSource> peopleDataSource();

protected:
    SBAppSwitcherController() = default;

private:
    RefPtr<SBAppSwitcherPeopleViewController> m_peopleViewController;
    RefPtr<SBAppSwitcherPeopleRecentsPlusFavoritesDataSource> m_peopleDataSource;
};
