/*
 * Exercises the call history store from the outside: calls go in through addCall or raw SQL on a
 * simulated device, and come back as the arrays a manager answers with. Tests set up the store
 * first, read it through one manager, change it through that manager or behind its back, then read
 * again, often through a second manager that has nothing loaded. Changes come from other managers,
 * another process, queued blocks and the bytes of the file itself. Damaged stores are judged by
 * three signs together: what is read, what is logged to stderr, and whether the file's bytes
 * stayed the same.
 */
#include "CallHistoryTestFixture.h"

#include "support/ChildProcess.h"
#include "support/InterruptedWrite.h"

#include <callhistory/CallOccurrenceKeys.h>
#include <foundation/DispatchQueue.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <notify/CTCall.h>
#include <notify/CTTelephonyCenter.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using callhistory::CallDirection;

// Keeps the order of the array, so comparing two results checks the newest-first order as well as
// which calls are there. The id is fetched by message, as a client would ask for it.
std::vector<std::string> uniqueIds(NSArray* calls)
{
    std::vector<std::string> ids;
    for (auto& call : *calls)
        ids.push_back(msgSend<RefPtr<NSString>>(call, "uniqueId"_sel)->utf8());
    return ids;
}

TEST_F(CallHistoryTest, ANewDeviceGetsAnEmptyStoreInTheDeviceFormat)
{
    // The file is looked for only after a manager was made and read, and is then opened with plain
    // SQLite, so the check doesn't lean on the store's own reader.
    auto manager = makeManager();
    auto calls = recentCalls(manager.get());
    ASSERT_TRUE(calls);
    EXPECT_EQ(calls->count(), 0u);
    ASSERT_TRUE(std::filesystem::exists(device.real(callhistory::callHistoryPath)));
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(device.real(callhistory::callHistoryPath).c_str(), &database), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // Two scalar subqueries make exactly one row, so a single step reads both. A missing entity 2
    // would show as a NULL name, not as a missing row.
    ASSERT_EQ(
        sqlite3_prepare_v2(database,
            "SELECT (SELECT COUNT(*) FROM Z_METADATA), (SELECT Z_NAME FROM Z_PRIMARYKEY WHERE Z_ENT = 2)", -1,
            &statement, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 1);
    // The text belongs to the statement and is gone once it is finalized, so it has to be compared
    // before that.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "CallRecord");
    sqlite3_finalize(statement);
    sqlite3_close(database);
}

TEST_F(CallHistoryTest, WhatOneManagerStoresAndDeletesAnotherSees)
{
    std::string older = addCall("4155550001", 1000);
    std::string newer = addCall("4155550002", 2000);
    std::string newest = addCall("4155550003", 3000);
    auto first = makeManager();
    auto second = makeManager();
    // Both managers read before anything is deleted. Without this the second would load for the
    // first time after the deletion, and the test would not show that it notices a change to a
    // history it already holds.
    EXPECT_EQ(uniqueIds(recentCalls(first.get()).get()), (std::vector {newest, newer, older}));
    EXPECT_EQ(uniqueIds(recentCalls(second.get()).get()), (std::vector {newest, newer, older}));

    // Newest first puts the call dated 2000 at index 1, between 3000 and 1000.
    auto middle = recentCalls(first.get())->objectAs<CHRecentCall>(1);
    msgSend(first, "deleteCall:"_sel, middle.get());
    EXPECT_EQ(uniqueIds(recentCalls(first.get()).get()), (std::vector {newest, older}));
    EXPECT_EQ(uniqueIds(recentCalls(second.get()).get()), (std::vector {newest, older}));

    std::string added = addCall("4155550004", 4000);
    EXPECT_EQ(uniqueIds(recentCalls(second.get()).get()), (std::vector {added, newest, older}));
}

TEST_F(CallHistoryTest, AManagerSeesACallAddedByAnotherProcess)
{
    auto manager = makeManager();
    addCall("4155550001", 1000);
    // This first read matters: the manager must already hold a loaded history of one call when the
    // other process writes.
    ASSERT_EQ(recentCalls(manager.get())->count(), 1u);
    // An empty id from addCall means nothing was stored; the child turns that into exit status 1,
    // so a failed write is told apart from a manager that missed it.
    ChildProcess child([] { return addCall("4155550002", 2000).empty() ? 1 : 0; });
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.wait(), 0);
    auto calls = recentCalls(manager.get());
    ASSERT_EQ(calls->count(), 2u);
    EXPECT_EQ(msgSend<RefPtr<NSString>>(calls->objectAtIndex(0), "callerId"_sel)->utf8(), "4155550002");
}

TEST_F(CallHistoryTest, DeletionsOnTheGlobalQueueWhileTheMainThreadLoads)
{
    for (int i = 0; i < 60; ++i)
        addCall("41555501" + std::to_string(10 + i), 1000 + i);
    auto manager = makeManager();
    auto calls = recentCalls(manager.get());
    ASSERT_EQ(calls->count(), 60u);
    // Takes indexes 0, 2, up to 58, which makes 30 deletions. The block captures the manager and
    // the call as counted references, so both live until it has run, whatever this thread does
    // meanwhile.
    for (size_t i = 0; i < calls->count(); i += 2) {
        RefPtr<NSObject> call = calls->objectAtIndex(i);
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0),
            [manager, call] { msgSend(manager, "deleteCall:"_sel, call.get()); });
    }
    // With deletions as the sole changes, the count may fall or stay but not rise. A reading
    // larger than the one before, say 41 after 40, would mean an older list was answered after a
    // newer one.
    size_t seen = 60;
    while (foundation::globalQueueBusy()) {
        size_t count = recentCalls(manager.get())->count();
        EXPECT_LE(count, seen);
        seen = count;
    }
    RunLoop::main().runUntilIdle();
    auto left = recentCalls(manager.get());
    ASSERT_EQ(left->count(), 30u);
    // The even indexes went, so survivor i is the call first loaded at 2i + 1: 0 matches 1, and 29
    // matches 59. This relies on the first array still holding all 60 calls after the deletions.
    for (size_t i = 0; i < left->count(); ++i)
        EXPECT_EQ(uniqueIds(left.get())[i], uniqueIds(calls.get())[2 * i + 1]);
}

// A row's calls go together: each by its unique id, a call stored without
// one by its key as the records spell it; an id that names nothing is no
// failure, and a call with an id of its own is not taken for its key.
TEST_F(CallHistoryTest, CallsDeletedByUniqueIdsGoInOneChange)
{
    std::string first = addCall("4155550001", 1000);
    std::string second = addCall("4155550002", 2000);
    addCall("4155550003", 3000);
    addCall("4155550004", 4000);
    // Without a stored id the record answers with its key in decimal, which the assertion on the
    // third call checks before the deletion relies on it. Both updates come before the manager is
    // made, so its first load has them.
    execute(device, "UPDATE ZCALLRECORD SET ZUNIQUE_ID = NULL WHERE ZADDRESS = '4155550003'");
    execute(device, "UPDATE ZCALLRECORD SET ZUNIQUE_ID = 'kept' WHERE ZADDRESS = '4155550004'");
    auto manager = makeManager();
    auto calls = recentCalls(manager.get());
    ASSERT_EQ(calls->count(), 4u);
    // Index 0 is the call dated 4000, whose id is now 'kept'; index 1 is the one dated 3000,
    // without a stored id.
    auto kept = calls->objectAs<CHRecentCall>(0);
    auto third = calls->objectAs<CHRecentCall>(1);
    ASSERT_EQ(third->uniqueId()->utf8(), std::to_string(third->primaryKey()));
    // Of the five ids three name a call: two stored ids and one spelled key. The fourth is the key
    // of a call that has its own id and the fifth matches nothing, so one call must remain and the
    // answer must still be YES with no error.
    auto ids = NSArray::create({NSString::create(first), NSString::create(second), third->uniqueId(),
        NSString::create(std::to_string(kept->primaryKey())), NSString::create("no such call")});
    RefPtr<NSError> error;
    EXPECT_TRUE(msgSend<BOOL>(manager, "deleteCallsWithUniqueIds:error:"_sel, ids, &error));
    EXPECT_FALSE(error);
    EXPECT_EQ(uniqueIds(recentCalls(manager.get()).get()), std::vector<std::string> {"kept"});
    // The same question to a new manager shows that the rows left the store, and not just the
    // first manager's list.
    EXPECT_EQ(uniqueIds(recentCalls(makeManager(false).get()).get()), std::vector<std::string> {"kept"});
}

TEST_F(CallHistoryTest, DeleteAllThenFlushIsWhatAFreshManagerFinds)
{
    for (int i = 0; i < 5; ++i)
        addCall("4155550001", 1000 + i);
    auto manager = makeManager();
    // Reading first gives the manager five loaded calls, so the zero it answers later shows that
    // its own list was dropped too.
    ASSERT_EQ(recentCalls(manager.get())->count(), 5u);
    msgSend(manager, "deleteAllCalls"_sel);
    msgSend(manager, "flush"_sel);
    EXPECT_EQ(recentCalls(manager.get())->count(), 0u);
    EXPECT_EQ(recentCalls(makeManager(false).get())->count(), 0u);
}

TEST_F(CallHistoryTest, ChangesAreAnnouncedOnTheTelephonyCenter)
{
    // The observer is a plain function pointer, so the lambda can't capture and has to write to
    // statics. They outlive the test body, hence the reset before each run.
    static std::vector<std::string> names;
    static double endedCallStart;
    names.clear();
    endedCallStart = -1;
    auto record = [](CFNotificationCenterRef, void*, CFStringRef name, const void*,
                      CFDictionaryRef userInfo) {
        // The name is stored before anything else, so notifications without details are still
        // counted and keep their order. For a status change the number is appended to that entry,
        // with -1 when the status is absent, and the start time is taken from the call it carries.
        names.push_back(name ? name->utf8() : "");
        if (names.back() != kCTCallStatusChangeNotification || !userInfo)
            return;
        auto status = userInfo->get<NSNumber>(kCTCallStatus);
        names.back() += " " + std::to_string(status ? status->integerValue() : -1);
        endedCallStart = CTCallGetStartTime(userInfo->objectForKey(NSString::create(kCTCall).get()).get());
    };
    static int observer;
    // Drains what is already queued on the main loop, so that earlier notifications don't reach
    // the new observer and upset the exact list expected below.
    RunLoop::main().runUntilIdle();
    CTTelephonyCenterAddObserver(CTTelephonyCenterGetDefault(), &observer, record, nullptr, nullptr,
        CFNotificationSuspensionBehaviorHold);
    auto manager = makeManager();
    addCall("4155550001", 1000);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(names,
        (std::vector<std::string> {
            std::string(kCTCallStatusChangeNotification) + " 5", callhistory::databaseChangedNotification}))
        << "a recorded call has ended, and its end comes first";
    EXPECT_EQ(endedCallStart, 1000);
    msgSend(manager, "deleteCall:"_sel, recentCalls(manager.get())->objectAtIndex(0).get());
    msgSend(manager, "deleteAllCalls"_sel);
    RunLoop::main().runUntilIdle();
    // Drops the two names from adding the call, leaving those of the deletions. The min keeps the
    // range valid if fewer than two arrived. The only call is gone by the time deleteAllCalls
    // runs, yet that is expected to announce a change as well.
    names.erase(names.begin(), names.begin() + std::min<size_t>(2, names.size()));
    EXPECT_EQ(names,
        (std::vector<std::string> {
            callhistory::databaseChangedNotification, callhistory::databaseChangedNotification}))
        << "each deletion changes the history and ends no call";
    // The center outlives this test; a callback left registered would go on recording what later
    // tests in the process post.
    CTTelephonyCenterRemoveEveryObserver(CTTelephonyCenterGetDefault(), &observer);
}

TEST_F(CallHistoryTest, AnUnreadableStoreIsAnEmptyHistoryAndStaysAsItWas)
{
    // A real store, cut in half: its header is fine, its pages are not.
    makeManager();
    // Four hundred rows make the file span several pages, so that half of it is a real cut through
    // the data. The size check below guards this.
    execute(device,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
        "INSERT INTO ZCALLRECORD (ZADDRESS, ZDATE, ZUNIQUE_ID) SELECT '+1 415 555 ' || (1000 + i), i, "
        "'u' || i FROM n");
    std::string whole = device.readRaw(callhistory::callHistoryPath);
    ASSERT_GT(whole.size(), 8192u);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The corrupt case keeps the first 100 bytes, SQLite's file header, and overwrites everything
    // after them. The empty case is one SQLite itself would accept as a new database, so leaving
    // it untouched takes a decision by the store.
    for (auto& [what, bytes] :
        {Case {"empty", ""}, Case {"not a database", "Hello, this is not SQLite at all.\n"},
            Case {"truncated", whole.substr(0, whole.size() / 2)},
            Case {"corrupt", whole.substr(0, 100) + std::string(whole.size() - 100, '\xA5')}}) {
        device.writeRaw(callhistory::callHistoryPath, bytes);
        testing::internal::CaptureStderr();
        auto manager = makeManager();
        auto calls = recentCalls(manager.get());
        msgSend(manager, "deleteAllCalls"_sel);
        msgSend(manager, "flush"_sel);
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(calls) << what;
        EXPECT_EQ(calls->count(), 0u) << what;
        EXPECT_NE(log.find("CallHistory"), std::string::npos) << what;
        // One line for the whole session: reading, deleting and flushing all meet the same bad
        // file, but only one message may come of it.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << what << ": " << log;
        EXPECT_EQ(device.readRaw(callhistory::callHistoryPath), bytes) << what;
    }
}

// Damage where a reading never looks (a table beside the calls) shows only
// in the check made before a connection's first change: the calls are read,
// every change is refused, told once a connection, and the file stays as it
// was.
TEST_F(CallHistoryTest, AStoreDamagedWhereNoReadingLooksIsReadButNeverWritten)
{
    addCall("4155550001", 1000);
    addCall("4155550002", 2000);
    // The extra table gets a root page of its own, which can be damaged without touching the pages
    // that hold the calls.
    execute(device,
        "CREATE TABLE ZELSEWHERE (ZVALUE); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 20) INSERT INTO ZELSEWHERE SELECT 'value ' || i FROM n");
    int64_t pageSize = 0, rootPage = 0;
    {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(device.real(callhistory::callHistoryPath).c_str(), &database), SQLITE_OK);
        sqlite3_stmt* query = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(database,
                "SELECT (SELECT page_size FROM pragma_page_size), rootpage FROM sqlite_master WHERE name "
                "= 'ZELSEWHERE'",
                -1, &query, nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
        pageSize = sqlite3_column_int64(query, 0);
        rootPage = sqlite3_column_int64(query, 1);
        sqlite3_finalize(query);
        sqlite3_close(database);
    }
    // Page 1 holds the file header and the schema; damage there would stop the calls from being
    // read at all.
    ASSERT_GT(rootPage, 1);
    std::string bytes = device.readRaw(callhistory::callHistoryPath);
    ASSERT_GE(int64_t(bytes.size()), rootPage * pageSize);
    // The page's kind, as its first byte tells it, is none that SQLite knows.
    bytes[size_t((rootPage - 1) * pageSize)] = '\xA5';
    device.writeRaw(callhistory::callHistoryPath, bytes);

    testing::internal::CaptureStderr();
    auto manager = makeManager();
    EXPECT_EQ(recentCalls(manager.get())->count(), 2u);
    RefPtr<NSError> error;
    EXPECT_FALSE(msgSend<BOOL>(manager, "deleteAllCallsWithError:"_sel, &error));
    EXPECT_TRUE(error);
    // A second refused change on the same manager, which must not log again. The addCall after it
    // goes through another connection, which brings the expected total to two.
    msgSend(manager, "deleteAllCalls"_sel);
    EXPECT_TRUE(addCall("4155550003", 3000).empty());
    std::string log = testing::internal::GetCapturedStderr();
    size_t told = 0;
    for (size_t at = log.find("is damaged;"); at != std::string::npos; at = log.find("is damaged;", at + 1))
        ++told;
    EXPECT_EQ(told, 2u) << "once a connection: " << log;
    EXPECT_EQ(device.readRaw(callhistory::callHistoryPath), bytes);
    EXPECT_EQ(recentCalls(makeManager().get())->count(), 2u);
}

TEST_F(CallHistoryTest, OccurrencesDescribeTheStoredCall)
{
    // Filled in by hand because the call type and data usage are needed too. The date 1234.5 has
    // an exact binary form, so it can be compared for equality after its trip through the store.
    callhistory::NewCall facetime;
    facetime.address = "anna@example.com";
    facetime.date = 1234.5;
    facetime.direction = CallDirection::Outgoing;
    facetime.duration = 42;
    facetime.callType = callhistory::callTypeFaceTimeVideo;
    facetime.dataUsage = 123456;
    std::string id = callhistory::CallHistoryStore::open()->addCall(facetime);
    auto call = recentCalls(makeManager().get())->objectAs<CHRecentCall>(0);
    ASSERT_TRUE(call);
    auto occurrences = msgSend<RefPtr<NSMutableArray>>(call, "callOccurrences"_sel);
    ASSERT_TRUE(occurrences);
    ASSERT_EQ(occurrences->count(), 1u);
    auto occurrence = occurrences->objectAs<NSDictionary>(0);
    EXPECT_EQ(occurrence->get<NSString>(kCHCallOccurrenceUniqueIdKey)->utf8(), id);
    EXPECT_EQ(occurrence->get<NSDate>(kCHCallOccurrenceDateKey)->timeIntervalSinceReferenceDate(), 1234.5);
    EXPECT_EQ(occurrence->get<NSNumber>(kCHCallOccurrenceCallStatusKey)->integerValue(), 16);
    EXPECT_EQ(occurrence->get<NSNumber>(kCHCallOccurrenceCallTypeKey)->integerValue(), 8);
    EXPECT_EQ(occurrence->get<NSNumber>(kCHCallOccurrenceDurationKey)->doubleValue(), 42);
    EXPECT_EQ(occurrence->get<NSNumber>(kCHCallOccurrenceDataUsageKey)->integerValue(), 123456);
    EXPECT_EQ(msgSend<RefPtr<NSNumber>>(call, "dataUsage"_sel)->integerValue(), 123456);

    EXPECT_FALSE(msgSend<BOOL>(call, "multiCall"_sel));
    msgSend(call, "setMultiCall:"_sel, YES);
    EXPECT_TRUE(msgSend<BOOL>(call, "multiCall"_sel));
}

TEST_F(CallHistoryTest, AStoreLeftWithAHotJournalShowsItsHistoryAndStaysWritable)
{
    makeManager();
    // SQLite's printf repeats the character 400 times, so the 200 rows hold some 80,000 bytes of
    // addresses and the deletion below has many pages to change.
    execute(device,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO ZCALLRECORD (ZADDRESS, ZDATE, ZUNIQUE_ID) SELECT printf('%.400c', '5'), i, 'u' || i "
        "FROM n");
    auto copy = device.root().parent_path() / (device.root().filename().string() + ".writer.storedata");
    std::filesystem::copy_file(device.real(callhistory::callHistoryPath), copy);
    copyStoreInterruptedMidWrite(
        copy, device.real(callhistory::callHistoryPath), "DELETE FROM ZCALLRECORD WHERE Z_PK > 10");
    std::filesystem::remove(copy);

    auto manager = makeManager();
    // Had the interrupted deletion counted, only keys up to 10 would be left. All 200 calls show
    // that it was rolled back, and the addition after it that the store takes writes again.
    EXPECT_EQ(recentCalls(manager.get())->count(), 200u);
    EXPECT_FALSE(addCall("5551234", 1000).empty());
    EXPECT_EQ(recentCalls(makeManager().get())->count(), 201u);
}

TEST_F(CallHistoryTest, AFifoOrALinkAtTheStorePathIsNeitherWaitedOnNorWrittenThrough)
{
    auto path = device.real(callhistory::callHistoryPath);
    // No manager has run yet to create the directory, and both mkfifo and the link need it to
    // exist.
    std::filesystem::create_directories(path.parent_path());
    auto outside = device.root().parent_path() / (device.root().filename().string() + ".outside.storedata");
    // The link must dangle at the start; a file left by an earlier run would make the later check
    // on it fail.
    std::filesystem::remove(outside);
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"dangling link", [&] { std::filesystem::create_symlink(outside, path); }},
    };
    for (auto& c : cases) {
        std::filesystem::remove(path);
        c.make();
        testing::internal::CaptureStderr();
        auto manager = makeManager();
        EXPECT_EQ(recentCalls(manager.get())->count(), 0u) << c.what;
        EXPECT_TRUE(addCall("5551234", 1000).empty()) << c.what;
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(std::filesystem::exists(outside)) << c.what;
        // Asks about the link itself: a plain exists follows it and would answer false for a
        // dangling one. The node must still be there, neither removed nor replaced by a new store.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path))) << c.what;
    }
}

} // namespace
