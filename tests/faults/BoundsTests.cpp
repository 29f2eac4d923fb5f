// Absurd but possible input (docs/limits.md): a history of a million calls,
// a caller identifier of 10 KB, a contact with 1,000 numbers, a strings table
// of 20 MB. Each is read whole and without a crash. How the time grows with
// the size is no test's to say: bench/recents-load.cpp measures loads of 1,000
// to 100,000 calls, from which docs/limits.md scales to a million.

#include "support/HistoryBuilder.h"
#include "support/SimulatedDevice.h"

#include <addressbook/ABAddressBookStore.h>
#include <addressbook/PhoneNumbers.h>
#include <callhistory/CHManager.h>
#include <callhistory/CHRecentCall.h>
#include <callhistory/CallHistoryStore.h>
#include <foundation/NSArray.h>
#include <foundation/NSData.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <foundation/StringsTable.h>
#include <runtime/MessageSend.h>

#include <RecentCallsTable.h>

#include <sqlite3.h>

namespace {

// A phone in the United States, for every bound.
class BoundsTest : public testing::Test {
protected:
    SimulatedDevice device {
        {.description = device::DeviceDescription {.model = "iPhone7,2", .locale = "en_US"}}};
};

TEST_F(BoundsTest, AMillionCallsAreReadInOneScanNewestFirst)
{
    ASSERT_TRUE(callhistory::CallHistoryStore::open()->isWritable());
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(device.real(callhistory::callHistoryPath).c_str(), &database), SQLITE_OK);
    // As the telephony daemon would have left them over the years, one call a minute.
    const char* fill
        = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
          "INSERT INTO ZCALLRECORD (Z_PK, Z_ENT, Z_OPT, ZANSWERED, ZCALLTYPE, ZORIGINATED, ZREAD, "
          "ZDATE, ZDURATION, ZUNIQUE_ID, ZADDRESS) "
          "SELECT i, 2, 1, 1, 1, 0, 1, 400000000 + i * 60, 30, 'call-' || i, '415555' || (i % 10000) "
          "FROM n";
    ASSERT_EQ(sqlite3_exec(database, fill, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(database);
    sqlite3_close(database);

    size_t count = 0;
    double last = 0;
    bool ordered = true;
    ASSERT_TRUE(callhistory::CallHistoryStore::open()->forEachCall([&](const callhistory::CallRow& row) {
        ordered &= count == 0 || row.date <= last;
        last = row.date;
        ++count;
    }));
    EXPECT_EQ(count, 1000000u);
    EXPECT_TRUE(ordered);
}

TEST_F(BoundsTest, ACallerIdentifierOf10KBIsKeptWholeAndCalledBackWhole)
{
    std::string identifier;
    while (identifier.size() < 10 * 1024)
        identifier += "+1 (415) 555-0100 #*/?&=@:x ";
    callhistory::NewCall call;
    call.address = identifier;
    call.date = clockStart;
    ASSERT_FALSE(callhistory::CallHistoryStore::open()->addCall(call).empty());

    auto calls = recentCalls(makeManager(false).get());
    ASSERT_EQ(calls->count(), 1u);
    auto record = calls->objectAs<CHRecentCall>(0);
    EXPECT_EQ(record->callerId()->utf8(), identifier);
    // Too long to be a number: shown as typed.
    EXPECT_EQ(addressbook::formatPhoneNumber(identifier, "US"), identifier);
    auto url = NSURL::fromString(velmora::recents::callBackURLString(record.get(), false));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme()->utf8(), "tel");
    ASSERT_TRUE(url->host());
    EXPECT_EQ(url->host()->utf8(), identifier) << "every byte of it goes into the call";
    EXPECT_FALSE(url->query());
    EXPECT_FALSE(url->fragment());
    EXPECT_FALSE(addressbook::ABAddressBookStore::open()->matchCaller(identifier));
}

TEST_F(BoundsTest, AContactWithAThousandNumbersIsFoundByEachOfThem)
{
    {
        // The block ends the writing store's life before the book is opened again for reading, so
        // the matches come from what was saved.
        auto book = addressbook::ABAddressBookStore::openForWriting();
        ASSERT_TRUE(book);
        int64_t person = book->addPerson("Many", "Numbers", "");
        for (int i = 0; i < 1000; ++i)
            ASSERT_NE(book->addValue(person, addressbook::phoneProperty, "_$!<Mobile>!$_",
                          "(415) 550-" + std::to_string(1000 + i)),
                addressbook::invalidMultiValueIdentifier);
    }
    auto book = addressbook::ABAddressBookStore::open();
    // The first, a middle and the last number, so that a limit on how many are searched would
    // show.
    for (int i : {0, 499, 999}) {
        // Spaced differently from the stored form: "415 550 1499" has to find "(415) 550-1499".
        std::string number = "415 550 " + std::to_string(1000 + i);
        auto match = book->matchCaller(number);
        ASSERT_TRUE(match) << number;
        EXPECT_EQ(match->person.compositeName(), "Many Numbers");
        // Identifiers count up from 0 in the order of adding, so the entry's identifier tells
        // which of the thousand matched.
        EXPECT_EQ(match->entry.identifier, i) << number;
    }
}

TEST_F(BoundsTest, AStringsTableOf20MBIsReadWhole)
{
    std::string text;
    size_t entries = 0;
    const std::string value(200, 'v');
    // An entry takes about 218 bytes, which makes some 96,000 of them. The counter in the key
    // keeps the keys distinct, so none replaces another and the table's count can equal entries.
    while (text.size() < 20 * 1024 * 1024)
        text += "\"KEY_" + std::to_string(entries++) + "\" = \"" + value + "\";\n";
    // The span only points into text, which must stay alive and unchanged during the parse.
    auto table = foundation::parseStringsTable(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->count(), entries);
    // The last entry is the one that a parser stopping early would lose.
    EXPECT_EQ(table->get<NSString>("KEY_" + std::to_string(entries - 1))->utf8(), value);
}

} // namespace
