/*
 * Takes calls out of the history in the background and puts the shown lists right afterwards. The
 * caller's closure runs on the global queue; its result then goes back to the main queue, where a
 * refusal is logged and the lists may be loaded again. The load counter in the shared state links
 * the steps: it is noted at the start, compared at the end, and used to merge reload requests.
 */
#include "HistoryDeletion.h"

#include <callhistory/CHRecentCall.h>
#include <callhistory/CallOccurrenceKeys.h>
#include <foundation/DispatchQueue.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSLog.h>
#include <foundation/NSString.h>
#include <runtime/WeakPtr.h>

#include <unordered_set>

#include "RecentCallsList.h"

namespace velmora::recents {
namespace {

// Deletions that end together share one load of the lists.
void reloadOnce(NSObject* screen)
{
    auto& s = state();
    if (s.reloadAskedAt == s.loads)
        return;
    // Marked before the request, so a second deletion ending before the next load finds both
    // numbers equal and asks for nothing.
    s.reloadAskedAt = s.loads;
    msgSend(screen, "reloadTableViewData:"_sel, nullptr);
}

void logRefusedDeletion(const std::string& what, NSError* error)
{
    auto reason = error ? error->localizedDescription() : nullptr;
    NSLog("com.tovrel.Velmora: Error => %s, [Line %d], Unable to %s: %@", __func__, __LINE__, what.c_str(),
        static_cast<NSObject*>(reason ? reason.get() : NSString::create("no reason given").get()));
}

} // namespace

void deleteFromHistory(NSObject* screen, std::string what, std::function<bool(RefPtr<NSError>*)> deletion)
{
    // Held weakly, so a waiting deletion does not keep the screen alive.
    WeakPtr<NSObject> weakScreen = screen;
    uint64_t loads = state().loads;
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0),
        [weakScreen, what = std::move(what), deletion = std::move(deletion), loads] {
            RefPtr<NSError> error;
            bool deleted = deletion(&error);
            dispatch_async(dispatch_get_main_queue(), [weakScreen, what, error, deleted, loads] {
                if (!deleted)
                    logRefusedDeletion(what, error.get());
                // The lists are loaded only while the centre shows them.
                auto screen = weakScreen.get();
                if (screen && state().allCalls && (!deleted || state().loads != loads))
                    reloadOnce(screen.get());
            });
        });
}

RefPtr<NSArray> uniqueIdsOfRow(CHRecentCall* record)
{
    NSArray::Objects ids;
    std::unordered_set<std::string> seen;
    // Skips null and repeated identifiers and keeps the first-seen order: a record's own A with
    // occurrences A, B, B gives A, B.
    auto add = [&](RefPtr<NSString> id) {
        if (id && seen.insert(id->utf8()).second)
            ids.push_back(std::move(id));
    };
    add(record->uniqueId());
    auto occurrences = record->callOccurrences();
    for (const auto& occurrence : occurrences ? occurrences->objects() : NSArray::Objects {}) {
        if (auto* dictionary = dynamic_cast<const NSDictionary*>(occurrence.get()))
            add(dictionary->get<NSString>(callhistory::kCHCallOccurrenceUniqueIdKey));
    }
    return NSArray::create(std::move(ids));
}

} // namespace velmora::recents
