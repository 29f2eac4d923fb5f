/*
 * Gathers the home screen's state into one JSON object. stateSnapshot resolves the plug-in's
 * entries anew for each snapshot and hands them to the helpers that need them, as a null pointer
 * when the plug-in is not loaded. Those helpers then fill their fields with null, zero or empty
 * values, so the object keeps its keys. The other fields are read from the simulated screen and
 * application directly.
 */
#include "StateSnapshot.h"

#include <foundation/NSURL.h>
#include <runtime/MessageSend.h>
#include <uikit/UIApplication.h>

#include "CardCommands.h"
#include "HomeScreen.h"
#include "PluginInspection.h"

namespace sim::script {
namespace {

std::string text(const RefPtr<NSObject>& object)
{
    // A null object or one that is not a string reads as empty text, so callers need no check of
    // their own.
    auto string = dynamicDowncast<NSString>(object);
    return string ? string->utf8() : std::string();
}

Answer texts(const char* const* values, size_t count)
{
    Answer array = Answer::array();
    for (size_t i = 0; i < count; ++i)
        array.push_back(values[i]);
    return array;
}

Answer rows(const VelmoraList& list)
{
    // Null says that the list is not loaded; a loaded list without rows gives an empty array
    // instead.
    if (!list.loaded)
        return nullptr;
    Answer entries = Answer::array();
    for (size_t i = 0; i < list.count; ++i) {
        const VelmoraListRow& row = list.rows[i];
        // callCount is also the length of callIds, so "count" and the number of "ids" agree.
        entries.push_back({{"name", row.name}, {"count", row.callCount}, {"status", row.status},
            {"ids", texts(row.callIds, row.callCount)}});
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

// The plug-in's entries, or none when it is not loaded.
using Inspection = const PluginInspection*;

Answer lists(Inspection plugin)
{
    auto table = recentCallsTable();
    // Editing is asked of the table view, not the plug-in, so it is reported even when there are
    // no lists.
    bool editing = table && table->isEditing();
    const VelmoraLists* lists = plugin ? plugin->lists() : nullptr;
    if (!lists)
        return {{"filter", 0}, {"displayed", 0}, {"editing", editing}, {"all", nullptr}, {"missed", nullptr}};
    return {{"filter", lists->filterIndex}, {"displayed", lists->displayedCount}, {"editing", editing},
        {"all", rows(lists->all)}, {"missed", rows(lists->missed)}};
}

// The launch waiting for the passcode.
Answer pendingLaunch(Inspection plugin)
{
    const char* pending = plugin ? plugin->pendingLaunch() : nullptr;
    return pending ? Answer(pending) : Answer(nullptr);
}

Answer openedURLs()
{
    Answer opened = Answer::array();
    for (const auto& url : UIApplication::sharedApplication()->openedURLs())
        opened.push_back(text(url ? url->absoluteString() : nullptr));
    return opened;
}

Answer peopleRow(Inspection plugin)
{
    auto table = recentCallsTable();
    const VelmoraFavorites* row = plugin ? plugin->favorites() : nullptr;
    bool shown = row && row->shown;
    // The index is read only while the row is shown, and -1 stands for nobody. The test below is
    // for 0 or more because 0 is the first person, not an absence.
    long expanded = shown ? row->expandedIndex : -1;
    return {{"rowY", shown ? Answer(row->y) : Answer(nullptr)},
        {"tableY", table ? Answer(table->frame().origin.y) : Answer(nullptr)},
        {"container", bool(favoritesContainer())},
        {"expanded", expanded >= 0 ? Answer(expanded) : Answer(nullptr)},
        {"people", shown ? texts(row->people, row->count) : Answer::array()},
        {"offset", table ? Answer(table->contentOffset().y + 0.0) : Answer(nullptr)},
        {"dragging", table && table->isDragging()}};
}

} // namespace

Answer stateSnapshot()
{
    ResolvedInspection resolved = resolvePluginInspection();
    // One absent entry fails the whole snapshot, so a script does not mistake it for an empty list
    // or a launch that is not there.
    if (resolved.status == InspectionStatus::Missing)
        return error("the loaded plug-in exports no " + resolved.missing);
    // This points into the local result above, which has to stay alive until the answer is built.
    Inspection plugin = resolved.status == InspectionStatus::Resolved ? &resolved.entries : nullptr;
    return {{"locked", isLocked()}, {"nc", centre()}, {"list", lists(plugin)}, {"opened", openedURLs()},
        {"pending", pendingLaunch(plugin)}, {"unlockRequests", unlockRequests()},
        {"people", peopleRow(plugin)}, {"card", cardState()}};
}

} // namespace sim::script
