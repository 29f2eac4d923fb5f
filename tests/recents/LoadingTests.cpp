// Loading the history into rows: which adjacent calls become one row, and
// which occurrences a row then carries.

#include "RecentCallsFixture.h"

#include <addressbook/ABAddressBookStore.h>
#include <callhistory/CallOccurrenceKeys.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNotificationCenter.h>

namespace {

using callhistory::CallDirection;
using callhistory::callTypeFaceTimeAudio;
using callhistory::callTypePhone;

// Writes calls to a simulated history, loads them into the All and Missed lists and checks the
// rows that come out. Some tests go through the whole screen; others hand prepared records
// straight to loadLists, which folds a run of matching neighbours into its first record, and read
// the result from the shared state. The merge tests replace the records' occurrence lists to
// control exactly what is combined. The last tests check what the table shows and when a changed
// history is reloaded.
struct MergeCase {
    const char* name;
    std::vector<HistoryCall> history;
    // Written as caller and number of calls, so "100:2" is one row that stands for two calls from
    // 100.
    std::vector<std::string> all;
    // Empty when the history gives no missed row.
    std::vector<std::string> missed;
};

TEST_F(RecentCallsTest, AdjacentCallsOfOnePartyTypeAndCompatibleStatusBecomeOneRow)
{
    const CallDirection in = CallDirection::Incoming, out = CallDirection::Outgoing,
                        missed = CallDirection::Missed;
    // The status decides as well as the party: outgoing then answered gives "100:2", while
    // outgoing then missed stays two rows, and the missed one alone appears in the second list. A
    // call from someone else between two calls keeps them apart, as in "100:1", "200:1", "100:1".
    const MergeCase cases[] = {
        {"one call", {{"100", missed}}, {"100:1"}, {"100:1"}},
        {"missed twice, then another", {{"100", missed}, {"100", missed}, {"200", in}}, {"100:2", "200:1"},
            {"100:2"}},
        {"outgoing then answered", {{"100", out}, {"100", in}}, {"100:2"}, {}},
        {"outgoing then missed", {{"100", out}, {"100", missed}}, {"100:1", "100:1"}, {"100:1"}},
        {"only neighbours merge", {{"100", in}, {"200", in}, {"100", in}}, {"100:1", "200:1", "100:1"}, {}},
        {"phone and FaceTime", {{"100", in, callTypePhone}, {"100", in, callTypeFaceTimeAudio}},
            {"100:1", "100:1"}, {}},
        {"a long run", std::vector<HistoryCall>(50, {"100", out}), {"100:50"}, {}},
        {"unknown callers apart", {{"100", in}, {"300", in}}, {"100:1", "300:1"}, {}},
        {"two spellings of a contact's number", {{"4155552671", missed}, {"+1 415-555-2671", missed}},
            {"4155552671:2"}, {"4155552671:2"}},
        {"numbers of two contacts", {{"4155552671", in}, {"2125550147", in}},
            {"4155552671:1", "2125550147:1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The address book tells the spellings of one party apart from other parties.
        {
            // The inner scope drops the writer before the history is loaded. The first contact's
            // number matches both "4155552671" and "+1 415-555-2671", so those calls merge and the
            // row keeps the spelling of the first one.
            auto book = addressbook::ABAddressBookStore::openForWriting();
            ASSERT_TRUE(book);
            for (const char* number : {"(415) 555-2671", "(212) 555-0147"})
                book->addValue(book->addPerson("Contact", number, ""), addressbook::phoneProperty,
                    "_$!<Mobile>!$_", number);
        }
        addHistory(c.history);
        screen.show();
        EXPECT_EQ(allRows(), c.all);
        EXPECT_EQ(missedRows(), c.missed);
        // The table starts on the All list, so its row count is compared with that list.
        EXPECT_EQ(screen.table->numberOfRowsInSection(0), NSInteger(c.all.size()));
        // Contacts and calls would otherwise pile up from case to case. This replaces the device
        // and the screen, so it has to be the last step of a pass.
        startAgain();
    }
}

RefPtr<NSMutableDictionary> occurrence(const char* id)
{
    auto made = NSMutableDictionary::create();
    // A null identifier leaves the key out altogether, which is how the tests make an occurrence
    // whose identifier reads as nil.
    if (id)
        made->set(callhistory::kCHCallOccurrenceUniqueIdKey, NSString::create(id).get());
    return made;
}

RefPtr<NSMutableArray> occurrences(const std::vector<const char*>& ids)
{
    auto list = NSMutableArray::create();
    for (const char* id : ids)
        list->addObject(occurrence(id).get());
    return list;
}

// Keeps order and duplicates, so a comparison also catches an occurrence that was added twice or
// in the wrong place. A missing identifier reads as "nil".
std::vector<std::string> idsOf(CHRecentCall* record)
{
    std::vector<std::string> ids;
    for (const auto& object : *record->callOccurrences()) {
        auto id = static_cast<NSDictionary*>(object.get())
                      ->get<NSString>(callhistory::kCHCallOccurrenceUniqueIdKey);
        ids.push_back(id ? id->utf8() : "nil");
    }
    return ids;
}

// Each occurrence of a merged record is checked against the run head's
// occurrences as they stood before that merge: a later record's duplicates
// of its own kind stay, nil identifiers never match.
TEST_F(RecentCallsTest, MergingAddsOnlyOccurrencesTheRunHeadDidNotHaveBeforeTheMerge)
{
    struct OccurrenceCase {
        const char* name;
        std::vector<const char*> head;
        // One inner list for each record after the head, in the order in which they are merged.
        std::vector<std::vector<const char*>> later;
        std::vector<std::string> merged;
    };
    // A head of many occurrences, whose identifiers are looked up by index.
    const std::vector<const char*> many {
        "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q"};
    // The expected result for the long head: its own identifiers first, then the ones that the
    // merges append.
    auto manyAnd = [&](std::vector<const char*> more) {
        std::vector<std::string> ids(many.begin(), many.end());
        ids.insert(ids.end(), more.begin(), more.end());
        return ids;
    };
    // Take the long head "a" to "q" with {"q", "r"} and {"r", "s"}: the first merge skips "q" and
    // appends "r"; the second finds "r" already there and appends "s". With {"r", "r"} both are
    // appended, because the comparison uses the head as it stood before that merge; {"a", "r"}
    // then adds nothing.
    const OccurrenceCase cases[] = {
        {"new ones are appended", {"a"}, {{"b"}, {"c"}}, {"a", "b", "c"}},
        {"a long run skips what the head has", many, {{"q", "r"}, {"r", "s"}}, manyAnd({"r", "s"})},
        {"a long run keeps duplicates within one merge", many, {{"r", "r"}, {"a", "r"}}, manyAnd({"r", "r"})},
        {"one the head has is skipped", {"a", "b"}, {{"b", "c"}}, {"a", "b", "c"}},
        {"duplicates within one merge stay", {"a"}, {{"b", "b"}}, {"a", "b", "b"}},
        {"an earlier merge counts for the next", {"a"}, {{"b"}, {"b", "c"}}, {"a", "b", "c"}},
        {"nil never matches", {nullptr}, {{nullptr}}, {"nil", "nil"}},
    };
    // The largest case needs three records, a head and two later ones, so four calls are enough.
    // They share party, type and status, so they form one run.
    addHistory(std::vector<HistoryCall>(4, {"100", CallDirection::Outgoing}));
    auto manager = msgSend<RefPtr<CHManager>>(
        msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto records = msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel);
        NSArray::Objects run;
        // Index 0 takes the head's list and index i takes later[i - 1], hence the "<=" in the
        // condition.
        for (size_t i = 0; i <= c.later.size(); ++i) {
            auto record = records->objectAs<CHRecentCall>(i);
            record->setCallOccurrences(occurrences(i ? c.later[i - 1] : c.head).get());
            // Cleared so that a true flag after loading can come from the merge alone.
            record->setMultiCall(NO);
            run.push_back(record);
        }
        velmora::recents::loadLists(NSArray::create(run).get());
        auto rows = velmora::recents::state().allCalls;
        // More than one row would mean the run was not merged, and the head's list would then say
        // nothing about the rule under test.
        ASSERT_EQ(rows->count(), 1u);
        auto head = rows->objectAs<CHRecentCall>(0);
        EXPECT_EQ(idsOf(head.get()), c.merged);
        EXPECT_TRUE(head->multiCall());
    }
}

// A list that two records of a run hold (or that the head holds too) is
// read as it stands at its record's turn, with what earlier merges put in it.
TEST_F(RecentCallsTest, AListHeldByTwoRecordsOfARunIsMergedAsItStandsAtItsTurn)
{
    addHistory(std::vector<HistoryCall>(3, {"100", CallDirection::Outgoing}));
    auto manager = msgSend<RefPtr<CHManager>>(
        msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
    // With the head's list, the third record offers "a", which the head has from the start. With
    // the first later record's list it offers "b", which the head gained one merge earlier. Both
    // passes must end with "a", "b".
    for (bool laterHoldsTheHeads : {true, false}) {
        SCOPED_TRACE(laterHoldsTheHeads ? "the head's list" : "the first later record's list");
        auto records = msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel);
        auto head = records->objectAs<CHRecentCall>(0);
        auto first = records->objectAs<CHRecentCall>(1);
        auto second = records->objectAs<CHRecentCall>(2);
        head->setCallOccurrences(occurrences({"a"}).get());
        first->setCallOccurrences(occurrences({"b"}).get());
        second->setCallOccurrences((laterHoldsTheHeads ? head : first)->callOccurrences().get());
        velmora::recents::loadLists(records.get());
        ASSERT_EQ(velmora::recents::state().allCalls->count(), 1u);
        EXPECT_EQ(idsOf(head.get()), (std::vector<std::string> {"a", "b"}));
        // Merging appends to the head's list and leaves the later record's own list as it was.
        EXPECT_EQ(idsOf(first.get()), (std::vector<std::string> {"b"}));
    }
}

// The row holds the merged records' own occurrences, the very objects each
// record's list answers, with the stored values.
TEST_F(RecentCallsTest, ARowHoldsTheOccurrencesOfTheRecordsItMerged)
{
    auto ids = addHistory({{"100", CallDirection::Missed}, {"100", CallDirection::Missed}});
    auto manager = msgSend<RefPtr<CHManager>>(
        msgSend<RefPtr<CHManager>>(CHManager::classObject(), "alloc"_sel), "init"_sel);
    auto records = msgSend<RefPtr<NSArray>>(manager, "recentCalls"_sel);
    velmora::recents::loadLists(records.get());
    auto head = velmora::recents::state().allCalls->objectAs<CHRecentCall>(0);
    auto later = records->objectAs<CHRecentCall>(1);
    ASSERT_TRUE(head && later);
    EXPECT_EQ(idsOf(head.get()), ids);
    // Each record starts with one occurrence, so position 1 in the merged row is position 0 of the
    // later record. The objects are compared, not their contents.
    EXPECT_EQ(head->callOccurrences()->objectAtIndex(1), later->callOccurrences()->objectAtIndex(0));
    auto occurrence = head->callOccurrences()->objectAs<NSDictionary>(1);
    EXPECT_EQ(
        occurrence->get<NSDate>(callhistory::kCHCallOccurrenceDateKey)->timeIntervalSinceReferenceDate(),
        later->storedDate());
    EXPECT_EQ(occurrence->get<NSNumber>(callhistory::kCHCallOccurrenceCallStatusKey)->integerValue(),
        NSInteger(later->callStatus()));
}

TEST_F(RecentCallsTest, TheTableShowsOneCellPerRowWithItsRecord)
{
    // Two different callers do not merge, so row numbers match positions in the returned
    // identifiers.
    auto ids = addHistory({{"100", CallDirection::Missed}, {"200", CallDirection::Incoming}});
    screen.show();
    ASSERT_EQ(screen.table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen.table->numberOfSections(), 1);
    for (NSInteger row = 0; row < 2; ++row) {
        auto cell = screen.table->cellForRowAtIndexPath(NSIndexPath::create(row, 0).get());
        ASSERT_TRUE(cell);
        EXPECT_STREQ(object_getClassName(cell.get()), "TLVelmoraTableViewCell");
        auto record = msgSend<RefPtr<CHRecentCall>>(cell, "recentCall"_sel);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->uniqueId()->utf8(), ids[row]);
        EXPECT_EQ(screen.table->rectForRowAtIndexPath(NSIndexPath::create(row, 0).get()).size.height, 56);
    }
    EXPECT_EQ(screen.table->rectForHeaderInSection(0).size.height, 44);
    EXPECT_TRUE(msgSend<bool>(screen.bulletins, "hasContent"_sel));
}

TEST_F(RecentCallsTest, ANewCallReloadsOnALaterTurnAndAnUnchangedHistoryDoesNot)
{
    addHistory({{"100", CallDirection::Incoming}});
    screen.show();
    // Kept to compare object identity: the same first record afterwards shows that the list was
    // not rebuilt.
    auto first = velmora::recents::state().allCalls->firstObject();
    msgSend(screen.bulletins, "refreshRecentCallsIfRequired"_sel);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(velmora::recents::state().allCalls->firstObject(), first) << "same newest call: no reload";

    callhistory::NewCall call;
    call.address = "200";
    call.date = clockStart;
    // The call is stored before the notification is posted, so the reload finds it when it reads
    // the history.
    callhistory::CallHistoryStore::open()->addCall(call);
    NSNotificationCenter::defaultCenter()->postNotificationName(
        NSString::create("com.tovrel.VelmoraNewCallReceivedNotification").get(), nullptr);
    // Posting alone changes nothing in the table; the new row appears once the run loop has
    // turned.
    EXPECT_EQ(screen.table->numberOfRowsInSection(0), 1) << "the reload waits for the main queue";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(allRows(), (std::vector<std::string> {"200:1", "100:1"}));
    EXPECT_EQ(screen.table->numberOfRowsInSection(0), 2);
}

} // namespace
