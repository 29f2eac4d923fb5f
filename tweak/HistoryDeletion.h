#pragma once

// Deletions from the call history leave the main thread: the list shows the
// change at once and the history changes on the global queue, where a store
// that another process holds is waited for a few seconds. A deletion that the
// store still refuses is logged with its reason, and a list on screen is
// loaded again so that its rows show what the history holds; so is one that
// was loaded while the deletion was on its way, from the history before it.

#include <foundation/NSArray.h>
#include <foundation/NSError.h>

#include <functional>
#include <string>

class CHRecentCall;

namespace velmora::recents {

// Runs `deletion` on the global queue; it answers whether the history
// changed, filling in the error when not. `what` completes "Unable to ..."
// in the error line.
void deleteFromHistory(NSObject* screen, std::string what, std::function<bool(RefPtr<NSError>*)> deletion);

// The unique identifiers of every call a row stands for: its record's own,
// then its occurrences', each once.
RefPtr<NSArray> uniqueIdsOfRow(CHRecentCall*);

} // namespace velmora::recents
