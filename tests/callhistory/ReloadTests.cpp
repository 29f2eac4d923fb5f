#include "CallHistoryTestFixture.h"

#include <foundation/NSNumber.h>
#include <foundation/NSString.h>

#include <functional>
#include <random>
#include <set>

namespace {

using callhistory::CallDirection;

std::vector<std::string> described(NSArray* calls)
{
    std::vector<std::string> texts;
    for (auto& call : *calls) {
        auto* record = static_cast<CHRecentCall*>(call.get());
        texts.push_back(std::to_string(record->primaryKey()) + " " + describe(record));
    }
    return texts;
}

// Records handed out, as loaded and after the recent-calls lists merged
// into them: the head of a run takes the occurrences of the calls after it.
struct Held {
    RefPtr<NSArray> calls;
    std::vector<std::string> asLoaded;
    std::vector<std::string> asMerged;
};

Held holdAsTheListsDo(RefPtr<NSArray> calls)
{
    Held held {calls, described(calls.get()), {}};
    for (size_t i = 0; i + 1 < calls->count(); i += 2) {
        auto head = calls->objectAs<CHRecentCall>(i);
        head->callOccurrences()->addObject(
            calls->objectAs<CHRecentCall>(i + 1)->callOccurrences()->firstObject().get());
        head->setMultiCall(YES);
    }
    held.asMerged = described(calls.get());
    return held;
}

class CallHistoryReloadTest : public testing::Test {
protected:
    SimulatedDevice device {phoneInTheUS()};

    // Calls of two parties, one of them missed and unread, dated apart but
    // for two of the same second.
    void addHistory()
    {
        addCall("5550001", 1000);
        addCall("5550002", 1500, CallDirection::Missed, 0);
        addCall("5550001", 2000, CallDirection::Outgoing);
        addCall("5550002", 2000);
        addCall("5550001", 3000);
    }

    // The manager's answer after the change against a new manager's full
    // load: the same array only when the history is as it was loaded, else
    // new records; those handed out keep what was written into them. The
    // answer's identity tells which.
    static bool expectAFullLoadsAnswer(CHManager* manager, const Held& held, const std::string& what)
    {
        auto answer = recentCalls(manager);
        auto full = recentCalls(makeManager(false).get());
        bool same = answer == held.calls;
        if (same) {
            EXPECT_EQ(described(full.get()), held.asLoaded) << what;
        } else {
            EXPECT_EQ(described(answer.get()), described(full.get())) << what;
            std::set<NSObject*> handedOut;
            for (auto& call : *held.calls)
                handedOut.insert(call.get());
            for (auto& call : *answer)
                EXPECT_FALSE(handedOut.contains(call.get())) << what << ": a record handed out again";
        }
        EXPECT_EQ(described(held.calls.get()), held.asMerged) << what;
        EXPECT_TRUE(recentCalls(manager) == answer) << what << ": read twice";
        return same;
    }
};

// Whatever another connection did to the store, a manager that has loaded
// and handed its records to lists that merged into them answers after the
// change as a new manager's full load does, and leaves the records it
// handed out as the lists made them.
TEST_F(CallHistoryReloadTest, AfterAnotherConnectionsChangeTheAnswerIsAFullLoads)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool historyChanged {true};
    };
    const Case cases[] = {
        {"a new call", [] { addCall("5550003", 4000); }},
        {"a new call older than the newest", [] { addCall("5550003", 1200); }},
        {"a new call of the same second as two kept", [] { addCall("5550003", 2000); }},
        {"a new call older than all", [] { addCall("5550003", 10); }},
        {"new calls here and there",
            [] {
                addCall("5550003", 2500);
                addCall("5550001", 5000);
                addCall("5550002", 900);
            }},
        {"one call deleted", [this] { execute(device, "DELETE FROM ZCALLRECORD WHERE ZDATE = 1500"); }},
        {"the newest call deleted",
            [this] { execute(device, "DELETE FROM ZCALLRECORD WHERE ZDATE = 3000"); }},
        {"every call deleted", [this] { execute(device, "DELETE FROM ZCALLRECORD"); }},
        {"a call marked read",
            [this] { execute(device, "UPDATE ZCALLRECORD SET ZREAD = 1 WHERE ZREAD = 0"); }},
        {"two calls' read flags swapped",
            [this] {
                execute(device, "UPDATE ZCALLRECORD SET ZREAD = 1 - ZREAD WHERE ZDATE IN (1500, 1000)");
            }},
        {"a number rewritten",
            [this] { execute(device, "UPDATE ZCALLRECORD SET ZADDRESS = '5550009' WHERE ZDATE = 1000"); }},
        {"a place found",
            [this] { execute(device, "UPDATE ZCALLRECORD SET ZLOCATION = 'Oslo' WHERE ZDATE = 3000"); }},
        {"the highest key deleted and given again",
            [this] {
                execute(device,
                    "DELETE FROM ZCALLRECORD WHERE Z_PK = (SELECT max(Z_PK) FROM ZCALLRECORD);"
                    "INSERT INTO ZCALLRECORD (ZORIGINATED, ZANSWERED, ZCALLTYPE, ZREAD, ZDATE, ZDURATION, "
                    "ZUNIQUE_ID, ZADDRESS) VALUES (0, 1, 1, 1, 3000, 30, 'reused', '5550004')");
            }},
        {"one call deleted and one added",
            [this] {
                execute(device, "DELETE FROM ZCALLRECORD WHERE ZDATE = 1000");
                addCall("5550003", 4000);
            }},
        {"a new call dated in words",
            [this] {
                execute(device,
                    "INSERT INTO ZCALLRECORD (ZORIGINATED, ZANSWERED, ZCALLTYPE, ZDATE, ZADDRESS) VALUES "
                    "(0, 1, 1, 'yesterday', '5550005')");
            }},
        {"a new call with a key below the highest",
            [this] {
                execute(device,
                    "INSERT INTO ZCALLRECORD (Z_PK, ZORIGINATED, ZANSWERED, ZCALLTYPE, ZDATE, ZADDRESS) "
                    "VALUES (-7, 0, 1, 1, 2200, '5550006')");
            }},
        {"the phone's timers written, no call touched",
            [this] {
                execute(device,
                    "REPLACE INTO ZCALLDBPROPERTIES (Z_PK, Z_ENT, Z_OPT, ZTIMER_LAST) VALUES (1, 1, 1, 9)");
            },
            false},
    };
    for (auto& c : cases) {
        msgSend(makeManager(), "deleteAllCalls"_sel);
        addHistory();
        auto manager = makeManager();
        auto held = holdAsTheListsDo(recentCalls(manager.get()));
        ASSERT_EQ(held.calls->count(), 5u);
        c.change();
        EXPECT_EQ(expectAFullLoadsAnswer(manager.get(), held, c.what), !c.historyChanged) << c.what;
    }
}

// After another connection's change, a call left as it was comes back as a
// new record that shares the objects made from its stored values, and none of
// what the lists wrote into the old one; a call rewritten shares nothing.
TEST_F(CallHistoryReloadTest, AKeptCallsNewRecordSharesOnlyWhatItsStoredValuesMade)
{
    addHistory();
    auto manager = makeManager();
    auto held = holdAsTheListsDo(recentCalls(manager.get()));
    addCall("5550003", 4000);
    execute(device,
        "UPDATE ZCALLRECORD SET ZDATE = 1100, ZUNIQUE_ID = 'rewritten', ZFACE_TIME_DATA = 7 WHERE ZDATE "
        "= 1000");
    auto answer = recentCalls(manager.get());
    ASSERT_EQ(answer->count(), held.calls->count() + 1);
    for (size_t i = 0; i < held.calls->count(); ++i) {
        auto old = held.calls->objectAs<CHRecentCall>(i);
        auto again = answer->objectAs<CHRecentCall>(i + 1);
        ASSERT_EQ(again->primaryKey(), old->primaryKey()) << i;
        EXPECT_NE(again->callOccurrences(), old->callOccurrences()) << i;
        EXPECT_EQ(again->callOccurrences()->count(), 1u) << i;
        EXPECT_FALSE(again->multiCall()) << i;
        bool rewritten = old->storedDate() == 1000;
        EXPECT_EQ(again->date() == old->date(), !rewritten) << i;
        EXPECT_EQ(again->uniqueId() == old->uniqueId(), !rewritten) << i;
        EXPECT_EQ(again->dataUsage() == old->dataUsage(), !rewritten) << i;
        if (rewritten) {
            EXPECT_EQ(again->date()->timeIntervalSinceReferenceDate(), 1100) << i;
            EXPECT_EQ(again->uniqueId()->utf8(), "rewritten") << i;
            EXPECT_EQ(again->dataUsage()->integerValue(), 7) << i;
        }
    }
}

// Loads in steps agree with full loads over a run of random changes, each
// made by another connection and mixed with the manager's own deletions.
TEST_F(CallHistoryReloadTest, ARunOfChangesReadsAsFullLoadsDo)
{
    std::mt19937 random(11);
    auto pick = [&](int below) { return int(std::uniform_int_distribution<int>(0, below - 1)(random)); };
    addHistory();
    auto manager = makeManager();
    auto held = holdAsTheListsDo(recentCalls(manager.get()));
    for (int step = 0; step < 60; ++step) {
        auto& calls = held.calls;
        switch (pick(6)) {
        case 0:
        case 1:
            addCall("555000" + std::to_string(pick(4)), 500 + 100 * pick(40),
                pick(2) ? CallDirection::Missed : CallDirection::Incoming, pick(2) ? 0 : 30);
            break;
        case 2:
            execute(device,
                "DELETE FROM ZCALLRECORD WHERE Z_PK IN (SELECT Z_PK FROM ZCALLRECORD ORDER BY ZDATE LIMIT 1 "
                "OFFSET "
                    + std::to_string(pick(4)) + ")");
            break;
        case 3:
            execute(device,
                "UPDATE ZCALLRECORD SET ZREAD = 1 - ZREAD WHERE Z_PK % 3 = " + std::to_string(pick(3)));
            break;
        case 4:
            if (calls->count())
                msgSend(manager, "deleteCall:"_sel,
                    calls->objectAtIndex(size_t(pick(int(calls->count())))).get());
            break;
        default:
            break;
        }
        if (!expectAFullLoadsAnswer(manager.get(), held, "step " + std::to_string(step)))
            held = holdAsTheListsDo(recentCalls(manager.get()));
    }
}

// The store tells from the values it reads, whatever their types, which calls
// changed since a reading: the digests SQLite's pass makes agree with the
// reader's own.
TEST_F(CallHistoryReloadTest, AStoreTellsWhichCallsChangedWhateverTheirValues)
{
    struct Case {
        const char* what;
        const char* values; // Z_PK, ZORIGINATED, ZANSWERED, ZCALLTYPE, ZREAD, ZDATE, ZDURATION,
                            // ZFACE_TIME_DATA, ZISO_COUNTRY_CODE, ZLOCATION, ZUNIQUE_ID, ZADDRESS
        bool readsInPart;
    };
    const Case cases[] = {
        {"as a device writes it", "1, 0, 1, 1, 1, 1000.5, 30, 0, 'us', 'Oslo', 'A', '5550001'", true},
        {"an integer date", "3, 0, 1, 1, 1, 1000, 30, 0, 'us', NULL, 'A', '5550001'", true},
        {"a number as a blob", "4, 0, 1, 1, 1, 1000, 30, 0, 'us', NULL, 'A', x'35353530'", true},
        {"numbers as texts", "5, '1', ' 1', '8', 'x', 1000, '30.5', '7', 'us', '', 'A', '5550001'", true},
        {"texts with zeros inside", "6, 0, 1, 1, 1, 1000, 30, 0, x'7500', NULL, 'A' || char(0), '555'", true},
        {"nothing but a key and a date", "2, NULL, NULL, NULL, NULL, 7, NULL, NULL, NULL, NULL, NULL, NULL",
            true},
        {"a negative key", "-9, 0, 1, 1, 1, 1000, 30, 0, 'us', NULL, 'A', '5550001'", true},
        {"the largest key", "9223372036854775807, 0, 1, 1, 1, 1000, 30, 0, NULL, NULL, 'A', '5550001'", true},
        {"no date", "2, 0, 1, 1, 1, NULL, 30, 0, NULL, NULL, 'A', '1'", false},
        {"a date a double cannot hold", "7, 0, 1, 1, 1, 9007199254740993, 30, 0, NULL, NULL, 'A', '1'",
            false},
        {"a date in words", "8, 0, 1, 1, 1, 'soon', 30, 0, NULL, NULL, 'A', '1'", false},
    };
    callhistory::CallHistoryStore::open();
    for (auto& c : cases) {
        execute(device, "DELETE FROM ZCALLRECORD");
        execute(device,
            std::string("INSERT INTO ZCALLRECORD (Z_PK, ZORIGINATED, ZANSWERED, ZCALLTYPE, ZREAD, ZDATE, "
                        "ZDURATION, ZFACE_TIME_DATA, ZISO_COUNTRY_CODE, ZLOCATION, ZUNIQUE_ID, ZADDRESS) "
                        "VALUES (")
                + c.values + ")");
        auto store = callhistory::CallHistoryStore::open();
        callhistory::CallsSeen seen;
        int64_t key = 0;
        ASSERT_TRUE(store->forEachCall([&](const callhistory::CallRow& row) { key = row.primaryKey; }, &seen))
            << c.what;
        std::vector<int64_t> gone;
        std::vector<int64_t> visited;
        auto visit = [&](const callhistory::CallRow& row) { visited.push_back(row.primaryKey); };
        EXPECT_EQ(store->forEachCallChangedSince(seen, gone, visit), c.readsInPart) << c.what;
        EXPECT_TRUE(gone.empty()) << c.what;
        EXPECT_TRUE(visited.empty()) << c.what;
        if (!c.readsInPart)
            continue;
        execute(device, "UPDATE ZCALLRECORD SET ZDURATION = 99");
        ASSERT_TRUE(store->forEachCallChangedSince(seen, gone, visit)) << c.what;
        EXPECT_EQ(gone, std::vector {key}) << c.what;
        EXPECT_EQ(visited, std::vector {key}) << c.what;
    }
}

} // namespace
