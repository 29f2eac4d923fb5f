/*
 * Gives C callers a readable snapshot of the recent-calls lists, the launch waiting for the
 * passcode and the favourites row. Each extern function copies what it reads into its own static
 * storage and returns pointers into it, so a result holds until the same function is called again.
 * That storage is shared without a lock, so calls must not overlap.
 */
#include "Inspection.h"

#include <callhistory/CHRecentCall.h>
#include <callhistory/CallOccurrenceKeys.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <runtime/MessageSend.h>
#include <uikit/CGGeometry.h>

#include <deque>
#include <string>
#include <vector>

#include "DeviceLock.h"
#include "NotificationCenterMode.h"
#include "RecentCallsList.h"

namespace velmora {
namespace {

std::string text(const RefPtr<NSObject>& object)
{
    auto string = dynamicDowncast<NSString>(object);
    return string ? string->utf8() : std::string();
}

// Texts and the arrays of pointers to them, kept until the next reading.
// Deques keep their elements in place as they grow.
struct Texts {
    std::deque<std::string> strings;
    std::deque<std::vector<const char*>> arrays;

    // A short std::string holds its characters inside the object, so moving it would break the
    // pointer returned here; the deque leaves it where it is.
    const char* keep(std::string value) { return strings.emplace_back(std::move(value)).c_str(); }
    const char* const* keep(std::vector<const char*> values)
    {
        return arrays.emplace_back(std::move(values)).data();
    }
    void clear()
    {
        strings.clear();
        arrays.clear();
    }
};

VelmoraListRow inspect(CHRecentCall& record, Texts& texts)
{
    // The row's name comes from the library's category on the class.
    std::string name = respondsToSelector(&record, "name"_sel)
        ? text(msgSend<RefPtr<NSObject>>(&record, "name"_sel))
        : std::string();
    std::vector<const char*> ids;
    auto occurrences = record.callOccurrences();
    for (const auto& occurrence : occurrences ? occurrences->objects() : NSArray::Objects {}) {
        if (auto dictionary = dynamicDowncast<NSDictionary>(occurrence))
            ids.push_back(texts.keep(text(dictionary->get(kCHCallOccurrenceUniqueIdKey))));
    }
    // Occurrences that are not dictionaries are left out and repeats are kept, so this counts the
    // dictionaries. It is read before ids is moved away.
    size_t count = ids.size();
    return {texts.keep(std::move(name)), record.callStatus(), count, texts.keep(std::move(ids))};
}

VelmoraList inspect(const NSArray* list, std::vector<VelmoraListRow>& rows, Texts& texts)
{
    rows.clear();
    // A missing list answers 0 first and an empty one 1 with no rows, so a reader can tell them
    // apart.
    if (!list)
        return {0, 0, nullptr};
    for (const auto& object : list->objects()) {
        if (auto* record = dynamic_cast<CHRecentCall*>(object.get()))
            rows.push_back(inspect(*record, texts));
    }
    // The address is taken after the last push_back, since growth may move the rows.
    return {1, rows.size(), rows.data()};
}

// The row as the mode's view holds it, without loading the view.
RefPtr<NSObject> favoritesRowView()
{
    const auto& controller = nc::modeState().controller;
    if (!controller || !msgSend<BOOL>(controller, "isViewLoaded"_sel))
        return nullptr;
    auto view = msgSend<RefPtr<NSObject>>(controller, "view"_sel);
    return msgSend<RefPtr<NSObject>>(view, "viewWithTag:"_sel, NSInteger(VelmoraFavoritesRowTag));
}

} // namespace
} // namespace velmora

using namespace velmora;

extern "C" const VelmoraLists* velmoraInspectLists()
{
    static Texts s_texts;
    static std::vector<VelmoraListRow> s_all, s_missed;
    static VelmoraLists s_lists;
    // Both lists share these texts, so they are cleared once here; clearing between the two
    // readings would leave the first list's pointers dangling.
    s_texts.clear();
    const recents::State& state = recents::state();
    s_lists = {state.filterIndex, state.displayedCount, inspect(state.allCalls.get(), s_all, s_texts),
        inspect(state.missedCalls.get(), s_missed, s_texts)};
    return &s_lists;
}

extern "C" const char* velmoraInspectPendingLaunch()
{
    static std::string s_url;
    const auto& pending = lock::pendingLaunchURL();
    if (!pending)
        return nullptr;
    // Copied, so the returned text outlasts a change of the pending launch.
    s_url = pending->utf8();
    return s_url.c_str();
}

extern "C" const VelmoraFavorites* velmoraInspectFavorites()
{
    static Texts s_texts;
    static std::vector<const char*> s_people;
    static VelmoraFavorites s_favorites;
    s_texts.clear();
    s_people.clear();
    // Also the answer when the row is not in a view: no people, and -1 for the expanded person.
    s_favorites = {0, 0, -1, 0, nullptr};
    auto row = favoritesRowView();
    if (!row || !msgSend<RefPtr<NSObject>>(row, "superview"_sel))
        return &s_favorites;
    auto people = dynamicDowncast<NSArray>(msgSend<RefPtr<NSObject>>(row, "_displayedPeople"_sel));
    for (const auto& person : people ? people->objects() : NSArray::Objects {})
        s_people.push_back(s_texts.keep(text(msgSend<RefPtr<NSObject>>(person, "displayName"_sel))));
    s_favorites = {1, msgSend<CGRect>(row, "frame"_sel).origin.y,
        msgSend<NSInteger>(row, "_expandedPersonIndex"_sel), s_people.size(), s_people.data()};
    return &s_favorites;
}
