/*
 * Checks what a loaded call record answers: its status, type and duration, its caller's name from
 * the address book, its unique id, and that it keeps its answers after the files change. Rows come
 * either from addCall() or from SQL through execute(), which can write values the store would not.
 * Calls are listed newest first, so the tests choose dates that fix each record's index. Later
 * tests change the address book or the history between loads to see which changes a manager
 * notices, and the last follows a saved change through Darwin notifications.
 */
#include "CallHistoryTestFixture.h"

#include <addressbook/ABAddressBookStore.h>
#include <addressbook/ABPerson.h>

#include <callhistory/CallOccurrenceKeys.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <notify/CFNotificationCenter.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/DarwinDelivery.h"

namespace {

// The columns that decide a call's kind, as a device writes them.
TEST_F(CallHistoryTest, StoredColumnsGiveStatusTypeAndDuration)
{
    // The row goes into the INSERT as it stands, so its values must keep the order of the columns
    // named there.
    struct Case {
        const char* row; // ZORIGINATED, ZANSWERED, ZCALLTYPE, ZDISCONNECTED_CAUSE, ZDURATION
        uint32_t status;
        uint32_t type;
        double duration;
    };
    // Type 8 or 16 makes a FaceTime call, with status 8 incoming and 16 outgoing; every other type
    // here reads as 1, with status 1 incoming and 2 outgoing. Cause 4 gives status 4 and keeps its
    // 30 seconds, while a plain unanswered incoming call has duration 0 even where the row says 7.
    // The large numbers must be compared at full width: 4294967304 cut to 32 bits would be 8 and
    // pass for video.
    const Case cases[] = {
        {"0, 1, 1, 0, 65", 1, 1, 65}, // answered phone call
        {"0, 0, 1, 0, 0", 1, 1, 0}, // missed
        {"0, 0, 1, 0, 7", 1, 1, 0}, // rang but nobody answered here: still missed
        {"1, 0, 1, 0, 120", 2, 1, 120}, // outgoing, connected
        {"1, 0, 1, 0, 0", 2, 1, 0}, // outgoing, cancelled
        {"0, 0, 1, 4, 30", 4, 1, 30}, // answered on another device
        {"0, 1, 8, 0, 10", 8, 8, 10}, // FaceTime video in
        {"0, 0, 16, 0, 0", 8, 16, 0}, // FaceTime audio missed
        {"1, 0, 8, 0, 3", 16, 8, 3}, // FaceTime video out
        {"1, 0, 16, 0, 0", 16, 16, 0}, // FaceTime audio out, cancelled
        {"0, 1, NULL, NULL, 5", 1, 1, 5}, // columns left NULL by an older writer
        {"0, 1, 2, 0, 5", 1, 1, 5}, // an unknown type is a phone call
        {"0, 0, 4294967304, 0, 0", 1, 1, 0}, // 2^32 + 8 is not FaceTime video
        {"1, 0, 4294967312, 0, 9", 2, 1, 9}, // nor 2^32 + 16 FaceTime audio
        {"0, 1, -4294967288, 0, 4", 1, 1, 4}, // nor a negative number whose low half is 8
    };
    auto manager = makeManager();
    // Shows that the list starts empty, so the later count is of the inserted rows alone. The same
    // manager is asked again afterwards and has to notice rows written over another connection.
    ASSERT_EQ(recentCalls(manager.get())->count(), 0u);
    int date = 0;
    for (auto& c : cases) {
        // Dates run -1, -2, -3 and so on, each older than the last, so the newest-first list has
        // the order of the cases and one index serves both.
        execute(device,
            std::string("INSERT INTO ZCALLRECORD (ZORIGINATED, ZANSWERED, ZCALLTYPE, ZDISCONNECTED_CAUSE, "
                        "ZDURATION, ZDATE, ZADDRESS) VALUES (")
                + c.row + ", " + std::to_string(--date) + ", '5551234')");
    }
    auto calls = recentCalls(manager.get());
    ASSERT_EQ(calls->count(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto call = calls->objectAtIndex(i);
        EXPECT_EQ(msgSend<uint32_t>(call, "callStatus"_sel), cases[i].status) << cases[i].row;
        EXPECT_EQ(msgSend<uint32_t>(call, "callType"_sel), cases[i].type) << cases[i].row;
        EXPECT_EQ(msgSend<double>(call, "duration"_sel), cases[i].duration) << cases[i].row;
    }
}

TEST_F(CallHistoryTest, AStoreFromAnIOS9DeviceLoads)
{
    std::ifstream file(VELMORA_IOS_FIXTURES "/CallHistory.storedata.ios9.schema.sql");
    std::stringstream schema;
    schema << file.rdbuf();
    // A fixture that could not be opened reads as empty text, which would otherwise only show up
    // later as missing tables.
    ASSERT_FALSE(schema.str().empty());
    // SQLite creates the file but not the directories above it, and nothing has written to this
    // device's history yet.
    std::filesystem::create_directories(device.real(callhistory::callHistoryPath).parent_path());
    execute(device, schema.str());
    execute(device, "INSERT INTO ZCALLDBPROPERTIES (Z_PK, Z_ENT, Z_OPT, ZTIMER_ALL) VALUES (1, 1, 1, 99.0)");
    // Row 7 is a missed phone call whose address is a blob; row 9 is an outgoing FaceTime audio
    // call, 100 seconds later, so it comes first in the list. The NULL and empty columns are part
    // of the check.
    execute(device,
        "INSERT INTO ZCALLRECORD (Z_PK, Z_ENT, Z_OPT, ZANSWERED, ZCALLTYPE, ZDISCONNECTED_CAUSE, "
        "ZFACE_TIME_DATA, "
        "ZNUMBER_AVAILABILITY, ZORIGINATED, ZREAD, ZDATE, ZDURATION, ZDEVICE_ID, ZISO_COUNTRY_CODE, "
        "ZLOCATION, "
        "ZNAME, ZUNIQUE_ID, ZADDRESS) VALUES "
        "(7, 2, 1, 0, 1, 0, NULL, 0, 0, 0, 480000000, 0.0, NULL, 'us', '<<RecentsNumberLocationNotFound>>', "
        "'', 'A-7', CAST('+14155552671' AS BLOB)), "
        "(9, 2, 1, 0, 16, 0, 2048, 0, 1, 1, 480000100, 61.5, 'dev', 'de', 'Berlin', NULL, 'A-9', "
        "'b@example.com')");
    // Taken after the last insert and before the first load, so any difference at the end comes
    // from loading.
    std::string before = device.readRaw(callhistory::callHistoryPath);

    auto calls = recentCalls(makeManager().get());
    ASSERT_EQ(calls->count(), 2u);
    auto facetime = calls->objectAs<CHRecentCall>(0);
    auto missed = calls->objectAs<CHRecentCall>(1);
    EXPECT_EQ(facetime->uniqueId()->utf8(), "A-9");
    EXPECT_EQ(facetime->callStatus(), 16u);
    EXPECT_EQ(facetime->callType(), 16u);
    EXPECT_EQ(facetime->callerId()->utf8(), "b@example.com");
    EXPECT_EQ(facetime->callerIdLocation()->utf8(), "Berlin");
    EXPECT_EQ(facetime->isoCountryCode()->utf8(), "de");
    EXPECT_EQ(facetime->dataUsage()->integerValue(), 2048);
    EXPECT_EQ(facetime->date()->timeIntervalSinceReferenceDate(), 480000100);
    EXPECT_TRUE(facetime->read());
    EXPECT_EQ(missed->callerId()->utf8(), "+14155552671") << "a blob address reads as its text";
    // The row holds a marker text in place of a location; it must read as no location and not be
    // shown.
    EXPECT_EQ(missed->callerIdLocation(), nullptr);
    EXPECT_EQ(missed->callStatus(), 1u);
    EXPECT_FALSE(missed->read());
    EXPECT_EQ(device.readRaw(callhistory::callHistoryPath), before) << "reading changes nothing";
}

TEST_F(CallHistoryTest, CallersAreNamedFromTheAddressBook)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(book);
    int64_t anna = book->addPerson("Anna", "Smith", "");
    book->addValue(anna, addressbook::phoneProperty, "_$!<Home>!$_", "(212) 555-0100");
    int64_t mobile = book->addValue(anna, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671");
    int64_t mail = book->addValue(anna, addressbook::emailProperty, "_$!<Work>!$_", "anna@example.com");
    // The writer is closed first, so the names below are looked up in the book's file and not in
    // an object this test still holds.
    book.reset();

    // Falling dates put the calls in the order of the expected entries. Two ways of writing the
    // mobile number must lead to the same value, the address differs from the stored one only in
    // case, and the last number is one digit off.
    addCall("+1 415-555-2671", 4000);
    addCall("(415) 555-2671", 3000);
    addCall("Anna@Example.COM", 2000, callhistory::CallDirection::Incoming, 30,
        callhistory::callTypeFaceTimeAudio);
    addCall("(415) 555-2672", 1000);
    auto calls = recentCalls(makeManager().get());
    ASSERT_EQ(calls->count(), 4u);
    struct Expected {
        const char* name;
        const char* label;
        int recordId;
        int64_t multiValueId;
    };
    // A call with no match has record id 0 but multi-value id -1, since 0 is an identifier a real
    // value can have.
    const Expected expected[]
        = {{"Anna Smith", "Mobile", int(anna), mobile}, {"Anna Smith", "Mobile", int(anna), mobile},
            {"Anna Smith", "Work", int(anna), mail}, {nullptr, nullptr, 0, -1}};
    for (size_t i = 0; i < calls->count(); ++i) {
        auto call = calls->objectAtIndex(i);
        auto name = msgSend<RefPtr<NSString>>(call, "callerName"_sel);
        auto label = msgSend<RefPtr<NSString>>(call, "callerIdLabel"_sel);
        if (expected[i].name) {
            EXPECT_EQ(name->utf8(), expected[i].name) << i;
            ASSERT_TRUE(label) << i;
            EXPECT_EQ(label->utf8(), expected[i].label) << i;
        } else {
            EXPECT_EQ(name, nullptr) << i;
            EXPECT_EQ(label, nullptr) << i;
        }
        EXPECT_EQ(
            msgSend<RefPtr<NSNumber>>(call, "addressBookRecordId"_sel)->intValue(), expected[i].recordId)
            << i;
        EXPECT_EQ(msgSend<RefPtr<NSNumber>>(call, "addressBookCallerIDMultiValueId"_sel)->integerValue(),
            expected[i].multiValueId)
            << i;
        // The person is also reached the long way, through the call's phoneBookManager; no person
        // counts as 0, to agree with the record id above.
        auto person = dynamicDowncast<ABPerson>(msgSend<RefPtr<NSObject>>(
            msgSend<RefPtr<NSObject>>(call, "phoneBookManager"_sel), "getABRecordRef"_sel));
        EXPECT_EQ(person ? person->recordID() : 0, expected[i].recordId) << i;
    }
}

// A phone's unique ids are canonical UUIDs, which a record keeps compactly;
// every other text comes back exactly as stored.
TEST_F(CallHistoryTest, UniqueIdsComeBackAsStored)
{
    // A UUID fits in 16 bytes only if writing it out again gives the same text. The lower-case one
    // would come back in capitals, so it has to be kept as text. The near misses each break one
    // rule: a letter past F, a + where a hyphen belongs, one character too many, or a byte that is
    // no digit.
    const char* ids[] = {"8C457D15-5F1D-47DC-87A8-CDA012AD1B98", "00000000-0000-0000-0000-000000000000",
        "8c457d15-5f1d-47dc-87a8-cda012ad1b98", "8C457D15-5F1D-47DC-87A8-CDA012AD1B9G",
        "8C457D15+5F1D-47DC-87A8-CDA012AD1B98", "8C457D15-5F1D-47DC-87A8-CDA012AD1B980", "call-7", "",
        // Just outside the digits and letters, and a UUID whose last eight bytes are all ones.
        "/C457D15-5F1D-47DC-87A8-CDA012AD1B98",
        "8C457D15-5F1D-47DC-87A8-CDA012AD1B9:", "8C457D15-5F1D-47DC-87A8-@DA012AD1B98",
        "8C457D15-5F1D-47DC-87A8-CDA012AD1B9\xc3", "01234567-89AB-CDEF-FFFF-FFFFFFFFFFFF"};
    double date = 1000;
    for (const char* id : ids) {
        addCall("5551234", date);
        // The id is put in by SQL, since addCall() is not given one here. The row is found by its
        // date, which is why each call has a date of its own.
        execute(device,
            "UPDATE ZCALLRECORD SET ZUNIQUE_ID = '" + std::string(id)
                + "' WHERE ZDATE = " + std::to_string(date));
        date += 1;
    }
    auto calls = recentCalls(makeManager().get());
    ASSERT_EQ(calls->count(), std::size(ids));
    for (size_t i = 0; i < calls->count(); ++i) {
        auto record = calls->objectAs<CHRecentCall>(i);
        // With 13 ids, index 0 is the call dated 1012, which got ids[12], the last one.
        const char* id = ids[std::size(ids) - 1 - i]; // newest first
        EXPECT_EQ(record->uniqueId()->utf8(), id);
        auto occurrence = dynamicDowncast<NSDictionary>(record->callOccurrences()->objectAtIndex(0));
        ASSERT_TRUE(occurrence);
        EXPECT_EQ(occurrence->get<NSString>(kCHCallOccurrenceUniqueIdKey)->utf8(), id);
        // A copy must take over the id in whichever form the record keeps it, compact or as text.
        EXPECT_EQ(CHRecentCall::create(*record)->uniqueId()->utf8(), id) << "a copy of the record";
    }
}

// Records keep what the store held when they were loaded: one first read
// after its call changed, left or lost its caller answers as a record read at
// once did.
TEST_F(CallHistoryTest, ARecordReadLateAnswersAsItWasLoaded)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(book);
    int64_t anna = book->addPerson("Anna", "Smith", "");
    book->addValue(anna, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671");
    book.reset();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each change takes away or alters something a record might still go back to: its row, its
    // columns, the caller's entry or the whole file. The rewritten ids end in Z_PK, so the two
    // rows stay distinct.
    const Case cases[] = {
        {"deleted by another manager", [] { msgSend(makeManager(), "deleteAllCalls"_sel); }},
        {"rewritten by another program",
            [this] {
                execute(device,
                    "UPDATE ZCALLRECORD SET ZADDRESS = '5550000', ZDATE = 1, ZUNIQUE_ID = 'other' || Z_PK, "
                    "ZDURATION = 1, ZFACE_TIME_DATA = 1, ZLOCATION = 'Elsewhere', ZISO_COUNTRY_CODE = 'fr'");
            }},
        {"caller left the address book",
            [this] { std::filesystem::remove(device.real(addressbook::addressBookPath)); }},
        {"store removed", [this] { std::filesystem::remove(device.real(callhistory::callHistoryPath)); }},
    };
    for (auto& c : cases) {
        // Clears what the case before left behind, so that exactly the two calls added below are
        // loaded.
        msgSend(makeManager(), "deleteAllCalls"_sel);
        callhistory::NewCall facetime;
        facetime.address = "(415) 555-2671";
        // The quarter second shows whether a record keeps the fraction of its date.
        facetime.date = 2000.25;
        facetime.direction = callhistory::CallDirection::Outgoing;
        facetime.duration = 42;
        facetime.callType = callhistory::callTypeFaceTimeVideo;
        facetime.dataUsage = 123456;
        facetime.isoCountryCode = "de";
        facetime.location = "Berlin";
        callhistory::CallHistoryStore::open()->addCall(facetime);
        addCall("5551234", 1000, callhistory::CallDirection::Missed, 0);

        // Two managers load the same state. The first one's records are described at once and set
        // the expected text; the second one's are not touched until the change has been made, so
        // anything they fetch only when asked would show the new state.
        auto early = recentCalls(makeManager().get());
        auto late = recentCalls(makeManager().get());
        ASSERT_EQ(early->count(), 2u) << c.what;
        ASSERT_EQ(late->count(), 2u) << c.what;
        std::vector<std::string> expected;
        for (auto& call : *early)
            expected.push_back(describe(static_cast<CHRecentCall*>(call.get())));
        c.change();
        for (size_t i = 0; i < late->count(); ++i)
            EXPECT_EQ(describe(late->objectAs<CHRecentCall>(i).get()), expected[i]) << c.what << " " << i;
        // The third case removes the address book. It is written again so that the next case
        // starts with a caller who has a name to lose.
        if (!std::filesystem::exists(device.real(addressbook::addressBookPath))) {
            book = addressbook::ABAddressBookStore::openForWriting();
            anna = book->addPerson("Anna", "Smith", "");
            book->addValue(anna, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671");
            book.reset();
        }
    }
}

// A manager remembers who its callers are between loads, but never past a
// change of the address book, even one that leaves the file's time and size
// as they were.
TEST_F(CallHistoryTest, CallersFollowTheAddressBookFromLoadToLoad)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(book);
    int64_t anna = book->addPerson("Anna", "Smith", "");
    book->addValue(anna, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671");
    book.reset();
    addCall("(415) 555-2671", 1000);
    auto manager = makeManager();
    // Loads anew through the one manager each time, so a remembered caller has its chance to be
    // used wrongly.
    auto nameOfNewest = [&] {
        auto name = recentCalls(manager.get())->objectAs<CHRecentCall>(0)->callerName();
        return name ? name->utf8() : "nil";
    };
    // Needed before the first rename: it makes the manager look the caller up, so there is
    // something to remember.
    ASSERT_EQ(nameOfNewest(), "Anna Smith");

    auto path = device.real(addressbook::addressBookPath);
    // Changes only the file's content. The names used have four letters like "Anna", so the size
    // stays, and the time is put back after the connection is closed; the check at the end proves
    // that the size really held. A manager that went by time and size alone would keep the old
    // name.
    auto renameAs = [&](const char* first) {
        auto time = std::filesystem::last_write_time(path);
        auto size = std::filesystem::file_size(path);
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(database, (std::string("UPDATE ABPerson SET First = '") + first + "'").c_str(),
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(database);
        std::filesystem::last_write_time(path, time);
        ASSERT_EQ(std::filesystem::file_size(path), size);
    };
    renameAs("Nina");
    EXPECT_EQ(nameOfNewest(), "Nina Smith") << "the address book alone changed";
    renameAs("Lena");
    // Now a new call arrives together with the rename, so reloading the history must not bring
    // back the remembered "Nina".
    addCall("(415) 555-2671", 2000);
    EXPECT_EQ(nameOfNewest(), "Lena Smith") << "both changed";
    addCall("(415) 555-2671", 3000);
    EXPECT_EQ(nameOfNewest(), "Lena Smith") << "the history alone changed";
}

} // namespace

namespace {

// Kept outside the test because the notification callback is a plain function and can capture
// nothing.
unsigned s_addressBookChanges = 0;

void countAddressBookChange(CFNotificationCenterRef, void*, CFStringRef, const void*, CFDictionaryRef)
{
    ++s_addressBookChanges;
}

} // namespace

// Follows a change along its whole path: the book saves, the manager hears of it and posts a
// notification of its own, the observer here counts it, and the next load shows the new name.
TEST_F(CallHistoryTest, ASavedChangeOfTheAddressBookIsToldOnAndRenamesTheCaller)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(book);
    int64_t anna = book->addPerson("Anna", "Smith", "");
    book->addValue(anna, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671");
    addCall("(415) 555-2671", 1000);
    auto manager = makeManager();
    // Only its address matters: it names this registration, so that the same one can be removed at
    // the end.
    static int observer;
    // Set to zero here because the counter outlives the test, which may be run more than once in a
    // process.
    s_addressBookChanges = 0;
    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), &observer,
        countAddressBookChange, NSString::create(callhistory::addressBookChangedInternalNotification).get(),
        nullptr, CFNotificationSuspensionBehaviorDeliverImmediately);
    auto firstName = [&] {
        return msgSend<RefPtr<NSString>>(recentCalls(manager.get())->objectAtIndex(0), "callerName"_sel)
            ->utf8();
    };
    EXPECT_EQ(firstName(), "Anna Smith");

    // A rename of nobody fails and must leave nothing to announce; otherwise it could add to the
    // count of the save below.
    EXPECT_FALSE(book->renamePerson(anna + 100, "Nobody", ""));
    ASSERT_TRUE(book->renamePerson(anna, "Anne", "Jones"));
    book->save();
    // Delivery needs the main run loop, so it is run until the count is 1 or ten seconds have
    // passed. The name is read only after that, when the manager has been told.
    EXPECT_TRUE(RunLoop::main().runUntil([] { return s_addressBookChanges == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(firstName(), "Anne Jones");

    // That nothing arrives cannot be waited for directly, so the test waits long enough for a
    // notification to have come through and then checks that the count is still 1.
    book->save();
    // The book's change would reach the manager's relay, whose notification comes here.
    ASSERT_TRUE(waitForDarwinDelivery(2));
    EXPECT_EQ(s_addressBookChanges, 1u) << "a save without a change tells nobody";
    // The Darwin center lives as long as the process, so a registration left behind would go on
    // counting changes made by later tests.
    CFNotificationCenterRemoveEveryObserver(CFNotificationCenterGetDarwinNotifyCenter(), &observer);
}
