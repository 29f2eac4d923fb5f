/*
 * Folds the call history into the rows of the recent-calls screen. loadLists walks the history
 * once, gathers the records that recordsMatch joins to a head, and has RunOccurrences::mergeRun
 * move their occurrences onto that head, which then stands in the lists for the whole run. Merging
 * tries one bulk append first and goes back to record-by-record merging when an occurrence turns
 * out to be there already. The lists and the filter live in one shared state, which currentList
 * and recordAt read.
 */
#include "RecentCallsList.h"

#include <callhistory/CallOccurrenceKeys.h>
#include <foundation/NSDate.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <runtime/ProcessWide.h>

#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <vector>

#include <CHRecentCall+TLVelmora.h>

namespace velmora::recents {
namespace {

bool sameString(const NSString* a, const NSString* b)
{
    // The records of one party most often share one string.
    return a && b && (a == b || a->utf8() == b->utf8());
}

// The platform answers 0 (or less) for a caller outside the address book:
// that is no record, and no record equals nothing. Record identifiers are
// integers, whose texts are equal exactly when their values are.
bool sameRecord(const NSNumber* a, const NSNumber* b)
{
    return a && b && a->longLongValue() > 0 && a->longLongValue() == b->longLongValue();
}

// Different statuses still go together when both calls are outgoing, or one is outgoing and the
// other received. Two received calls whose statuses differ do not.
bool compatibleStatus(const CHRecentCall* a, const CHRecentCall* b)
{
    if (a->callStatus() == b->callStatus())
        return true;
    bool aOut = TLVelmora::isOutGoing(a);
    bool bOut = TLVelmora::isOutGoing(b);
    return (aOut && bOut) || (aOut && TLVelmora::isReceived(b)) || (TLVelmora::isReceived(a) && bOut);
}

// A history's records, told from anything else without a dynamic cast for
// each of a million.
CHRecentCall* asRecord(NSObject* object)
{
    static const Class recordClass = CHRecentCall::classObject();
    if (object && object->isa() == recordClass)
        return static_cast<CHRecentCall*>(object);
    return dynamic_cast<CHRecentCall*>(object);
}

// The unique ids of a list's occurrences, one for each (NSNull where one has
// none).
RefPtr<NSArray> occurrenceIds(NSArray* occurrences)
{
    // Made once and kept for the life of the process, so that each list's question does not build
    // the key again.
    static NSString* key = NSString::create(callhistory::kCHCallOccurrenceUniqueIdKey).leakRef();
    return msgSend<RefPtr<NSArray>>(occurrences, "valueForKey:"_sel, key);
}

const NSString* asId(const NSObject* value)
{
    return dynamicDowncast<const NSString>(value);
}

// The reference points into the array, so the caller must keep `ids` in a variable while using it;
// a null array reads as an empty one.
const NSArray::Objects& idsOf(const RefPtr<NSArray>& ids)
{
    static const NSArray::Objects none;
    return ids ? ids->objects() : none;
}

} // namespace

State& state()
{
    static constinit rt::ProcessWide<State> s_state;
    return s_state.get();
}

// Null before the first load and after the centre's cleanup. The pointer is not owning.
NSMutableArray* currentList()
{
    auto& s = state();
    return s.filterIndex ? s.missedCalls.get() : s.allCalls.get();
}

CHRecentCall* recordAt(NSInteger row)
{
    NSMutableArray* list = currentList();
    // The sign is tested before the cast, which would turn a negative row into a huge index.
    if (!list || row < 0 || NSUInteger(row) >= list->count())
        return nullptr;
    return dynamic_cast<CHRecentCall*>(list->objects()[row].get());
}

bool recordsMatch(const CHRecentCall* first, const CHRecentCall* later)
{
    if (!first || !later)
        return false;
    // The kind first: it is in the records themselves, their parties elsewhere.
    if (first->callType() != later->callType() || !compatibleStatus(first, later))
        return false;
    // Either match is enough, so calls from two numbers of one address-book record can share a
    // row.
    return sameString(first->callerId().get(), later->callerId().get())
        || sameRecord(first->addressBookRecordId().get(), later->addressBookRecordId().get());
}

namespace {

// Past this many identifiers a run's are indexed instead of compared in turn.
constexpr size_t comparedInTurn = 16;

} // namespace

// The head's list is appended to in place and never set back on the record. With no list there is
// nothing to collect, and a later merge only marks the head.
RunOccurrences::RunOccurrences(CHRecentCall* first)
    : m_first(first)
    , m_occurrences(first->callOccurrences())
{
    if (!m_occurrences)
        return;
    auto ids = occurrenceIds(m_occurrences.get());
    for (const auto& id : idsOf(ids)) {
        if (auto* text = asId(id.get()))
            m_ids.push_back(const_cast<NSString*>(text));
    }
    noteAppended(0);
}

bool RunOccurrences::has(const NSObject* id, size_t snapshot) const
{
    auto* text = asId(id);
    if (!text)
        return false;
    // The snapshot is not needed here: noteAppended feeds the index only after a merge, so it
    // holds just the identifiers from before the one in progress.
    if (m_index)
        return m_index->contains(text->utf8());
    return std::any_of(m_ids.begin(), m_ids.begin() + ptrdiff_t(snapshot),
        [&](const RefPtr<NSString>& known) { return known->utf8() == text->utf8(); });
}

// Call it after the new identifiers are in m_ids. With 10 known and 7 appended, the 17 pass the
// limit of 16 and all are indexed; from then on only those from `snapshot` on are added.
void RunOccurrences::noteAppended(size_t snapshot)
{
    if (m_index) {
        for (size_t i = snapshot; i < m_ids.size(); ++i)
            m_index->insert(m_ids[i]->utf8());
    } else if (m_ids.size() > comparedInTurn) {
        m_index = std::make_unique<std::unordered_set<std::string_view>>();
        for (const auto& id : m_ids)
            m_index->insert(id->utf8());
    }
}

// If the head has A and B and the later record B and C, only C is appended. m_ids then holds A, B,
// B, C; the repeat changes no answer.
void RunOccurrences::merge(CHRecentCall* later)
{
    RefPtr<NSMutableArray> added = later->callOccurrences();
    if (added && m_occurrences) {
        size_t snapshot = m_ids.size();
        auto ids = occurrenceIds(added.get());
        const auto& each = idsOf(ids);
        bool allNew = std::none_of(
            each.begin(), each.end(), [&](const RefPtr<NSObject>& id) { return has(id.get(), snapshot); });
        // The sizes must agree for identifiers and occurrences to pair by position. Without this
        // test, a null answer for the identifiers would pass as all new.
        if (allNew && each.size() == added->count()) {
            m_occurrences->addObjectsFromArray(added.get());
        } else {
            for (size_t i = 0; i < each.size() && i < added->count(); ++i) {
                if (!has(each[i].get(), snapshot))
                    m_occurrences->addObject(added->objectAtIndex(i).get());
            }
        }
        for (const auto& id : each) {
            if (auto* text = asId(id.get()))
                m_ids.push_back(const_cast<NSString*>(text));
        }
        noteAppended(snapshot);
    }
    m_first->setMultiCall(YES);
}

namespace {

// Whether a list is the head's or another record's of the run: each must be
// read as it stands at its turn, which only a merge one at a time does.
bool listsRepeat(const NSMutableArray* head, std::span<const RefPtr<NSMutableArray>> lists)
{
    // Few lists are compared pair by pair, at most 120 pairs for 16, without building a set.
    if (lists.size() <= comparedInTurn) {
        for (size_t i = 0; i < lists.size(); ++i) {
            const NSMutableArray* list = lists[i].get();
            if (list
                && (list == head
                    || std::any_of(lists.begin(), lists.begin() + ptrdiff_t(i),
                        [&](const RefPtr<NSMutableArray>& earlier) { return earlier.get() == list; })))
                return true;
        }
        return false;
    }
    absl::flat_hash_set<const NSMutableArray*> seen;
    seen.reserve(lists.size() + 1);
    seen.insert(head);
    for (const auto& list : lists) {
        if (list && !seen.insert(list.get()).second)
            return true;
    }
    return false;
}

} // namespace

void RunOccurrences::mergeRun(CHRecentCall* first, std::span<CHRecentCall* const> laters)
{
    RefPtr<NSMutableArray> occurrences = first->callOccurrences();
    absl::InlinedVector<RefPtr<NSMutableArray>, 4> lists;
    for (auto* later : laters)
        lists.push_back(later->callOccurrences());
    if (!occurrences || listsRepeat(occurrences.get(), lists)) {
        RunOccurrences run(first);
        for (auto* later : laters)
            run.merge(later);
        return;
    }
    // Remembered so that the bulk append can be undone by cutting the list back to this length.
    NSUInteger own = occurrences->count();
    for (const auto& list : lists)
        occurrences->addObjectsFromArray(list.get());
    auto ids = occurrenceIds(occurrences.get());
    const auto& each = idsOf(ids);

    // The identifiers as merging one record at a time would have met them.
    RunOccurrences run;
    run.m_first = first;
    run.m_occurrences = occurrences;
    bool allNew = each.size() == occurrences->count();
    size_t at = 0;
    // `at` is a position among all the occurrences, while m_ids skips those without a string
    // identifier, so the two counts can differ.
    auto take = [&](size_t count) {
        for (size_t end = at + count; at < end; ++at) {
            if (auto* text = asId(each[at].get()))
                run.m_ids.push_back(const_cast<NSString*>(text));
        }
    };
    if (allNew) {
        take(own);
        run.noteAppended(0);
    }
    // Each list is checked against what came before it, then taken. With 2 own occurrences and
    // lists of 1 and 3, the positions are 0 to 1, then 2, then 3 to 5.
    for (size_t i = 0; allNew && i < lists.size(); ++i) {
        size_t count = lists[i] ? lists[i]->count() : 0;
        size_t snapshot = run.m_ids.size();
        for (size_t j = at; allNew && j < at + count; ++j)
            allNew = !run.has(each[j].get(), snapshot);
        take(count);
        run.noteAppended(snapshot);
    }
    if (!allNew) {
        // The appended occurrences are all at the end, so removing from there leaves the head's
        // own list as it was before the slower merge starts.
        while (occurrences->count() > own)
            occurrences->removeObjectAtIndex(occurrences->count() - 1);
        RunOccurrences again(first);
        for (auto* later : laters)
            again.merge(later);
        return;
    }
    first->setMultiCall(YES);
}

void loadLists(const NSArray* history)
{
    auto& s = state();
    // The arrays are emptied and reused, so a holder of one sees the new rows. A null history
    // leaves both empty.
    if (s.allCalls)
        s.allCalls->removeAllObjects();
    if (s.missedCalls)
        s.missedCalls->removeAllObjects();
    if (!s.allCalls)
        s.allCalls = NSMutableArray::create();
    if (!s.missedCalls)
        s.missedCalls = NSMutableArray::create();

    NSUInteger count = history ? history->count() : 0;
    NSUInteger i = 0;
    std::vector<CHRecentCall*> laters;
    while (i < count) {
        auto* first = asRecord(history->objects()[i++].get());
        if (!first)
            continue;
        laters.clear();
        while (i < count) {
            auto* later = asRecord(history->objects()[i].get());
            // Each record is compared with the head, not with its neighbour. One that does not
            // match is not consumed and heads the next run: A, A, B, A gives the rows A (two
            // calls), B and A. An object that is no record also ends the run, and is then skipped.
            if (!recordsMatch(first, later))
                break;
            laters.push_back(later);
            ++i;
        }
        if (!laters.empty())
            RunOccurrences::mergeRun(first, laters);
        s.allCalls->addObject(first);
        if (TLVelmora::isMissed(first))
            s.missedCalls->addObject(first);
    }
    // Both lists exist by now, so the current one cannot be null.
    s.displayedCount = NSInteger(currentList()->count());
    ++s.loads;
}

} // namespace velmora::recents
