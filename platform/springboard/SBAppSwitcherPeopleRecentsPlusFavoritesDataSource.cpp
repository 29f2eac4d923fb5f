/*
 * Turns the favourites list and the call history into arrays of SBAppSwitcherPerson, resolved
 * through the address book, and presents them as numbered sections. loadPeople reads the
 * favourites at once and marks the recent people unread; the first recentPeople after that scans
 * the history and keeps the result until the next load. Section queries gather the lists afresh
 * through messages, so asking for sections can trigger that scan.
 */
#include "SBAppSwitcherPeopleRecentsPlusFavoritesDataSource.h"

#include <addressbook/ABAddressBookStore.h>
#include <addressbook/FavoritesList.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/DeviceRoot.h>
#include <runtime/MainThread.h>

#include <filesystem>
#include <set>
#include <unordered_set>

#include "SBAppSwitcherPerson.h"

VM_DEFINE_CLASS(SBAppSwitcherPeopleRecentsPlusFavoritesDataSource)

void SBAppSwitcherPeopleRecentsPlusFavoritesDataSource::registerClass(
    rt::ClassBuilder<SBAppSwitcherPeopleRecentsPlusFavoritesDataSource>& b)
{
    using C = SBAppSwitcherPeopleRecentsPlusFavoritesDataSource;
    b.method<&C::loadPeople>("loadPeople");
    b.method<&C::isLoaded>("isLoaded");
    b.method<&C::favoritePeople>("favoritePeople");
    b.method<&C::recentPeople>("recentPeople");
    b.method<&C::numberOfSections>("numberOfSections");
    b.method<&C::peopleInSection>("peopleInSection:");
}

namespace {

RefPtr<NSArray> favoritesFrom(const addressbook::ABAddressBookStore& book)
{
    // No list gives nil and hence no section, while a list without usable entries gives an empty
    // array and a section with nobody in it.
    auto list = addressbook::readFavoritesList();
    if (!list)
        return nullptr;
    NSArray::Objects people;
    for (const auto& favorite : *list) {
        auto person = book.person(favorite.recordId);
        auto entry = book.entry(favorite.recordId, favorite.property, favorite.identifier);
        // A favourite whose person or entry is not found in the book is left out.
        if (person && entry)
            people.push_back(SBAppSwitcherPerson::create(*person, *entry));
    }
    return NSArray::create(std::move(people));
}

// The history is only read: a device without one has no recent people.
RefPtr<NSArray> recentsFrom(const addressbook::ABAddressBookStore& book, size_t maximum)
{
    std::error_code error;
    auto path = foundation::resolveDevicePath(callhistory::callHistoryPath);
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return NSArray::create();
    auto history = callhistory::CallHistoryStore::open();
    NSArray::Objects people;
    // Record IDs already taken: a person with calls from two numbers appears once, with the entry
    // matched by the first of those calls.
    std::set<int64_t> seen;
    // A history calls the same numbers again and again.
    std::unordered_set<std::string> looked;
    history->forEachCall([&](const callhistory::CallRow& call) {
        // Rows beyond the maximum are passed over without a lookup. The number is noted before it
        // is matched, so one that belongs to nobody is not looked up again either.
        if (people.size() >= maximum || !call.address || !looked.insert(std::string(*call.address)).second)
            return;
        auto match = book.matchCaller(*call.address);
        if (match && seen.insert(match->person.recordId).second)
            people.push_back(SBAppSwitcherPerson::create(match->person, match->entry));
    });
    return NSArray::create(std::move(people));
}

} // namespace

void SBAppSwitcherPeopleRecentsPlusFavoritesDataSource::loadPeople()
{
    rt::assertIsMainThread();
    auto book = addressbook::ABAddressBookStore::open();
    m_favoritePeople = favoritesFrom(*book);
    m_recentPeople = nullptr;
    // Clearing the flag makes the next recentPeople scan again, so a repeated load also picks up
    // new calls.
    m_recentPeopleRead = false;
    m_loaded = true;
}

RefPtr<NSArray> SBAppSwitcherPeopleRecentsPlusFavoritesDataSource::recentPeople()
{
    // Before the first load this answers nil, which sections() leaves out.
    if (m_loaded && !m_recentPeopleRead) {
        rt::assertIsMainThread();
        m_recentPeopleRead = true;
        m_recentPeople = recentsFrom(*addressbook::ABAddressBookStore::open(), maximumRecentPeople);
    }
    return m_recentPeople;
}

std::vector<RefPtr<NSArray>> SBAppSwitcherPeopleRecentsPlusFavoritesDataSource::sections()
{
    std::vector<RefPtr<NSArray>> lists;
    for (SEL list : {"recentPeople"_sel, "favoritePeople"_sel}) {
        if (auto people = msgSend<RefPtr<NSArray>>(this, list))
            lists.push_back(people);
    }
    return lists;
}

NSInteger SBAppSwitcherPeopleRecentsPlusFavoritesDataSource::numberOfSections()
{
    return NSInteger(sections().size());
}

RefPtr<NSArray> SBAppSwitcherPeopleRecentsPlusFavoritesDataSource::peopleInSection(NSInteger section)
{
    // With both lists present, 0 is the recents, 1 the favourites, and 2 gives nil.
    auto lists = sections();
    if (section < 0 || size_t(section) >= lists.size())
        return nullptr;
    return lists[size_t(section)];
}
