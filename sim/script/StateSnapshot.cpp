/*
 * Builds one JSON value from the home screen as it stands at the moment of the call.
 * stateSnapshot() asks each helper for one part, and the helpers read the live objects and copy
 * out what they find, so nothing is kept here between calls. Records pass through rows() and
 * row(), and strings through text(). Absent objects turn into null, 0, false or an empty array,
 * which lets a script ask before the table or the lists exist.
 */
#include "StateSnapshot.h"

#include <callhistory/CHRecentCall.h>
#include <callhistory/CallOccurrenceKeys.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSURL.h>
#include <runtime/MessageSend.h>
#include <uikit/UIApplication.h>

#include <DeviceLock.h>

#include <dlfcn.h>

#include "CardCommands.h"
#include "HomeScreen.h"
#include "RecentCallsLists.h"

namespace sim::script {
namespace {

// A null object, or one that is not an NSString, gives the empty string, so lookups can be passed
// in unchecked.
std::string text(const RefPtr<NSObject>& object)
{
    auto string = dynamicDowncast<NSString>(object);
    return string ? string->utf8() : std::string();
}

Answer row(CHRecentCall& record)
{
    // The record's display name comes from the library's category on the class.
    std::string name = respondsToSelector(&record, "name"_sel)
        ? text(msgSend<RefPtr<NSObject>>(&record, "name"_sel))
        : std::string();
    Answer ids = Answer::array();
    auto occurrences = record.callOccurrences();
    for (const auto& occurrence : occurrences ? occurrences->objects() : NSArray::Objects {}) {
        if (auto dictionary = dynamicDowncast<NSDictionary>(occurrence))
            ids.push_back(text(dictionary->get(kCHCallOccurrenceUniqueIdKey)));
    }
    // Braced initialisers are evaluated left to right, so the count is taken before the array is
    // moved from.
    return {{"name", name}, {"count", ids.size()}, {"status", record.callStatus()}, {"ids", std::move(ids)}};
}

Answer rows(const NSArray* list)
{
    // Null stands for a list that is not there, which a script can tell from a loaded list with no
    // calls, [].
    if (!list)
        return nullptr;
    Answer entries = Answer::array();
    for (const auto& object : list->objects()) {
        if (auto record = dynamicDowncast<CHRecentCall>(object))
            entries.push_back(row(*record));
    }
    return entries;
}

Answer centre()
{
    Answer titles = Answer::array();
    for (const auto& mode : modes())
        titles.push_back(modeTitle(mode.get()));
    auto selected = shownMode();
    return {{"shown", isCenterVisible()}, {"modes", std::move(titles)},
        {"selected", selected ? Answer(modeTitle(selected.get())) : Answer(nullptr)}};
}

Answer lists()
{
    auto table = recentCallsTable();
    bool editing = table && table->isEditing();
    const velmora::recents::State* state = recentCallsState();
    // The same keys are answered without state, so scripts need not test for them.
    if (!state)
        return {{"filter", 0}, {"displayed", 0}, {"editing", editing}, {"all", nullptr}, {"missed", nullptr}};
    return {{"filter", state->filterIndex}, {"displayed", state->displayedCount}, {"editing", editing},
        {"all", rows(state->allCalls.get())}, {"missed", rows(state->missedCalls.get())}};
}

// The launch waiting for the passcode, read from the plug-in's accessor.
Answer pendingLaunch()
{
    // Looking the accessor up at run time lets this link and run without the plug-in; when no
    // loaded object has the symbol, the answer is null.
    auto accessor = reinterpret_cast<decltype(&velmoraPendingLaunchURL)>(
        dlsym(RTLD_DEFAULT, "velmoraPendingLaunchURL"));
    auto* pending = accessor ? accessor() : nullptr;
    return pending ? Answer(pending->utf8()) : Answer(nullptr);
}

Answer openedURLs()
{
    Answer opened = Answer::array();
    for (const auto& url : UIApplication::sharedApplication()->openedURLs())
        opened.push_back(text(url ? url->absoluteString() : nullptr));
    return opened;
}

Answer peopleRow()
{
    auto row = favoritesRow();
    auto table = recentCallsTable();
    // A row that exists but has no superview counts as absent: no people, and an expanded index
    // left at -1, which is answered as null.
    bool shown = row && row->superview();
    Answer names = Answer::array();
    NSInteger expanded = -1;
    if (shown) {
        auto people = dynamicDowncast<NSArray>(msgSend<RefPtr<NSObject>>(row, "_displayedPeople"_sel));
        for (const auto& person : people ? people->objects() : NSArray::Objects {})
            names.push_back(text(msgSend<RefPtr<NSObject>>(person, "displayName"_sel)));
        expanded = msgSend<NSInteger>(row, "_expandedPersonIndex"_sel);
    }
    // Adding 0.0 to the offset turns a negative zero into plain zero, which would otherwise be
    // printed with its sign.
    return {{"rowY", shown ? Answer(row->frame().origin.y) : Answer(nullptr)},
        {"tableY", table ? Answer(table->frame().origin.y) : Answer(nullptr)},
        {"container", bool(favoritesContainer())},
        {"expanded", expanded >= 0 ? Answer(expanded) : Answer(nullptr)}, {"people", std::move(names)},
        {"offset", table ? Answer(table->contentOffset().y + 0.0) : Answer(nullptr)},
        {"dragging", table && table->isDragging()}};
}

} // namespace

Answer stateSnapshot()
{
    return {{"locked", isLocked()}, {"nc", centre()}, {"list", lists()}, {"opened", openedURLs()},
        {"pending", pendingLaunch()}, {"unlockRequests", unlockRequests()}, {"people", peopleRow()},
        {"card", cardState()}};
}

} // namespace sim::script
