#pragma once

// The people the app switcher's row shows, in up to two sections: the recent
// people (those of the newest calls who are in the address book, at most
// eight, newest first) and the favourite people (the Phone app's favourites
// list, in the user's order). Nothing is read until loadPeople (the row's
// controller sends it when it configures its data source); before that, and
// when the device keeps no favourites list, favoritePeople is nil. The
// recent people are looked for in the history when they are first asked for
// after a load (a row that shows none never reads the history), each number
// matched against the address book once.
//
// Sections are the lists that are not nil, recents first. The row asks
// through messages (numberOfSections, peopleInSection:, and these through
// recentPeople and favoritePeople), so a subclass or a hook changes what it
// shows.

#include <foundation/NSArray.h>

class SBAppSwitcherPeopleRecentsPlusFavoritesDataSource : public NSObject {
    VM_DECLARE_CLASS(SBAppSwitcherPeopleRecentsPlusFavoritesDataSource, NSObject)
public:
    static constexpr size_t maximumRecentPeople = 8;

    void loadPeople();
    bool isLoaded() const { return m_loaded; }

    RefPtr<NSArray> favoritePeople() const { return m_favoritePeople; }
    RefPtr<NSArray> recentPeople();
    NSInteger numberOfSections();
    // Nil for a section that is not there.
    RefPtr<NSArray> peopleInSection(NSInteger section);

protected:
    SBAppSwitcherPeopleRecentsPlusFavoritesDataSource() = default;

private:
    std::vector<RefPtr<NSArray>> sections();

    bool m_loaded {false};
    bool m_recentPeopleRead {false};
    RefPtr<NSArray> m_favoritePeople;
    RefPtr<NSArray> m_recentPeople;
};
