#pragma once

// The recent-calls data of the home-screen process. The history, newest
// first, is folded into rows: each row is the newest record of a run of
// adjacent calls with the same party, call type and a compatible status, and
// carries the occurrences of the whole run. The all-calls list holds every
// row, the missed-calls list the rows whose newest call is missed (the same
// objects). One mode controller exists, so this state is process-wide and
// lives on the main thread; only the manager is also used from the global
// queue, for deletions.

#include <callhistory/CHRecentCall.h>
#include <foundation/NSArray.h>

#include <absl/container/inlined_vector.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

namespace velmora::recents {

struct State {
    RefPtr<NSObject> manager; // the platform's CHManager
    RefPtr<NSMutableArray> allCalls;
    RefPtr<NSMutableArray> missedCalls;
    NSInteger filterIndex {0}; // 0 all calls, anything else missed calls
    NSInteger displayedCount {0};
    // How many times the lists have been loaded, so that a deletion can tell
    // whether a load read the history before the deletion reached it.
    uint64_t loads {0};
    // The load after which a deletion last asked for another.
    std::optional<uint64_t> reloadAskedAt;
};

State& state();

// The missed-calls list when the filter is on, the all-calls list otherwise.
NSMutableArray* currentList();
CHRecentCall* recordAt(NSInteger row);

// Whether `later` (further down the history) joins the run that `first` heads.
bool recordsMatch(const CHRecentCall* first, const CHRecentCall* later);

// The unique identifiers of a run head's occurrences, so that each merge
// checks an occurrence cheaply. It sees the occurrences as they stood before
// the merge in progress: those a merge appends count from the next one. The
// lists are asked for their identifiers (valueForKey:) and a later record's
// occurrences that are all new are taken in one go (addObjectsFromArray:),
// so that the platform need not make each occurrence. Most runs are of a few
// calls, whose identifiers are compared in turn; a long run's are indexed.
class RunOccurrences {
public:
    explicit RunOccurrences(CHRecentCall* first);
    // Appends the later record's occurrences that the head does not have yet,
    // and marks the head as standing for several calls.
    void merge(CHRecentCall* later);
    // The same for each record of a run in turn, with one question for the
    // identifiers of the whole run: every later record's occurrences are
    // appended, and in the rare run where one of them was already there
    // the appended ones are taken back and the run merged one at a time.
    static void mergeRun(CHRecentCall* first, std::span<CHRecentCall* const> laters);

private:
    RunOccurrences() = default;
    // Whether one of the first `snapshot` identifiers is this one.
    bool has(const NSObject* id, size_t snapshot) const;
    void noteAppended(size_t snapshot);

    CHRecentCall* m_first {nullptr};
    RefPtr<NSMutableArray> m_occurrences;
    absl::InlinedVector<RefPtr<NSString>, 4> m_ids;
    // Into the texts of m_ids.
    std::unique_ptr<std::unordered_set<std::string_view>> m_index;
};

// Empties (or makes) both lists and refills them from the history, then sets
// the displayed count to the current list's.
void loadLists(const NSArray* history);

} // namespace velmora::recents
