/*
 * Checks the address book from its file up to its C interface: how numbers are shown, which models
 * report a camera, how a number or mail address finds its person, and how records carry values and
 * identifiers. The tests that fill a book do so through openForWriting() and look at it through a
 * second reader or ABAddressBookCopyPersonWithRecordID, not through the writer's own object.
 * States the store would not produce by itself are made on the file directly, with raw bytes, SQL
 * or an interrupted write. The model and locale are set apart from the device's files and can
 * change in the middle of a test.
 */
#include "support/SimulatedDevice.h"

#include <addressbook/ABAddressBookStore.h>
#include <addressbook/ABCapabilitiesManager.h>
#include <addressbook/ABLabels.h>
#include <addressbook/ABPhoneFormatting.h>
#include <addressbook/AddressBook.h>
#include <foundation/NSDate.h>
#include <system/DeviceDescription.h>

#include "support/InterruptedWrite.h"

namespace {

class AddressBookTest : public testing::Test {
protected:
    // Built anew with the fixture for each test, so a book written in one test is not found by the
    // next.
    SimulatedDevice device;

    // The current description is set by a free function and not through the device member, so each
    // test starts by putting back the model and locale a former one may have changed.
    void SetUp() override { setDevice("iPhone7,2", "en_US"); }

    static void setDevice(const std::string& model, const std::string& locale)
    {
        device::DeviceDescription description;
        description.model = model;
        description.locale = locale;
        device::setCurrent(description);
    }

    // Goes through the selector, as a caller in an app would. A nil result becomes "<nil>", which
    // keeps it apart from the empty string that the empty input must give.
    static std::string format(const char* text)
    {
        auto formatted = msgSend<RefPtr<NSString>>(ABPhoneFormatting::classObject(),
            "abCopyPhoneNumberFromString:"_sel, NSString::create(text).get());
        return formatted ? formatted->utf8() : "<nil>";
    }
};

TEST_F(AddressBookTest, FormatsNumbersOfTheRegionNationallyAndKeepsEverythingElseAsTyped)
{
    struct Case {
        const char* locale;
        const char* typed;
        const char* shown;
    };
    // The locale's region decides what counts as national: +1 415-555-2671 loses its country code
    // in en_US, while the +44 number stays as typed there. In de_DE, +4930123456789 becomes 030
    // 123456789, the country code giving way to the leading 0. Codes with * or #, the short 411,
    // words and numbers spelled with letters come back unchanged.
    for (auto& [locale, typed, shown] : {
             Case {"en_US", "4155552671", "(415) 555-2671"},
             Case {"en_US", "+1 415-555-2671", "(415) 555-2671"},
             Case {"en_US", "+44 20 7946 0958", "+44 20 7946 0958"},
             Case {"de_DE", "030 12345678", "030 12345678"},
             Case {"de_DE", "+4930123456789", "030 123456789"},
             Case {"en_US", "*#06#", "*#06#"},
             Case {"en_US", "#31#5551234", "#31#5551234"},
             Case {"en_US", "411", "411"},
             Case {"en_US", "hello", "hello"},
             Case {"en_US", "1-800-FLOWERS", "1-800-FLOWERS"},
             Case {"en_US", "", ""},
         }) {
        // Set for each case within one process, so a formatter that held on to the region of its
        // first call would fail the German number written with +49.
        setDevice("iPhone7,2", locale);
        EXPECT_EQ(format(typed), shown) << typed << " in " << locale;
    }
    // format() always makes a string, so the null input has to be given to the method directly; it
    // answers null and not an empty string.
    EXPECT_EQ(
        ABPhoneFormatting::abCopyPhoneNumberFromString(ABPhoneFormatting::classObject(), nullptr), nullptr);
}

TEST_F(AddressBookTest, CameraCapabilityFollowsTheModel)
{
    struct Case {
        const char* model;
        bool camera;
    };
    // Fetched once, before the model changes, so the one manager has to look at the current
    // description each time it is asked and cannot settle the answer when it is made.
    auto manager
        = msgSend<RefPtr<NSObject>>(ABCapabilitiesManager::classObject(), "defaultCapabilitiesManager"_sel);
    ASSERT_TRUE(manager);
    // The pairs sit on both sides of the point where a family's answer changes: iPhone2,1 and
    // iPhone3,1, iPad1,1 and iPad2,1, iPod3,1 and iPod4,1. A family name without numbers and an
    // empty model answer no.
    for (auto [model, camera] : {Case {"iPhone1,2", false}, Case {"iPhone2,1", false},
             Case {"iPhone3,1", true}, Case {"iPhone7,2", true}, Case {"iPad1,1", false},
             Case {"iPad2,1", true}, Case {"iPad4,4", true}, Case {"iPod3,1", false}, Case {"iPod4,1", true},
             Case {"iPod7,1", true}, Case {"AppleTV2,1", false}, Case {"iPhone", false}, Case {"", false}}) {
        setDevice(model, "en_US");
        EXPECT_EQ(msgSend<BOOL>(manager, "hasCameraCapability"_sel), camera) << model;
    }
}

TEST_F(AddressBookTest, FindsPeopleByNumberInAnyFormatAndByAddressInAnyCase)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(book);
    int64_t anna = book->addPerson("Anna", "Smith", "");
    // Has no first or last name, so its composite name must come from the organization.
    int64_t acme = book->addPerson("", "", "Acme Corp");
    ASSERT_GT(anna, 0);
    ASSERT_GT(acme, 0);
    int64_t home = book->addValue(anna, addressbook::phoneProperty, "_$!<Home>!$_", "(212) 555-0100");
    int64_t mobile = book->addValue(anna, addressbook::phoneProperty, "_$!<Mobile>!$_", "+1 415-555-2671");
    int64_t mail = book->addValue(anna, addressbook::emailProperty, "_$!<Work>!$_", "anna@example.com");
    book->addValue(acme, addressbook::phoneProperty, "_$!<Main>!$_", "800-555-0199");
    EXPECT_NE(home, mobile);

    // A fresh reader, as another process would open the book.
    auto reader = addressbook::ABAddressBookStore::open();
    struct Case {
        const char* caller;
        int64_t recordId;
        int64_t identifier;
        const char* name;
        const char* label;
    };
    // Stored and called forms differ in punctuation and country code: +14155552671 finds "+1
    // 415-555-2671", and 2125550100 finds "(212) 555-0100". The match names the very value that
    // fitted, not just the person. Acme's number has identifier 0 although Anna's values were
    // added before it, so identifiers start again for each person.
    for (auto& c : {Case {"(415) 555-2671", anna, mobile, "Anna Smith", "_$!<Mobile>!$_"},
             Case {"+14155552671", anna, mobile, "Anna Smith", "_$!<Mobile>!$_"},
             Case {"2125550100", anna, home, "Anna Smith", "_$!<Home>!$_"},
             Case {"ANNA@Example.COM", anna, mail, "Anna Smith", "_$!<Work>!$_"},
             Case {"+1 (800) 555-0199", acme, 0, "Acme Corp", "_$!<Main>!$_"}}) {
        auto match = reader->matchCaller(c.caller);
        ASSERT_TRUE(match) << c.caller;
        EXPECT_EQ(match->person.recordId, c.recordId) << c.caller;
        EXPECT_EQ(match->entry.identifier, c.identifier) << c.caller;
        EXPECT_EQ(match->person.compositeName(), c.name) << c.caller;
        EXPECT_EQ(match->entry.label, c.label) << c.caller;
    }
    // +44 415 555 2671 shares its last four digits, and even its last ten, with Anna's mobile, so
    // only the comparison of the country code can turn it away. The others differ in one digit or
    // in the domain, or hold no number at all.
    for (const char* stranger : {"(415) 555-2672", "+44 415 555 2671", "anna@example.org", "#31#", ""})
        EXPECT_FALSE(reader->matchCaller(stranger)) << stranger;
    ASSERT_TRUE(reader->person(acme));
    EXPECT_EQ(reader->person(acme)->organization, "Acme Corp");
    // An id that no record has gives an empty result, not a blank person.
    EXPECT_FALSE(reader->person(acme + 100));
}

// Numbers are filed by their last four digits; one written in other digits
// (full-width here) is compared with every number, either way round.
TEST_F(AddressBookTest, NumbersInOtherDigitsAreFoundAndFind)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(book);
    int64_t anna = book->addPerson("Anna", "Smith", "");
    int64_t ben = book->addPerson("Ben", "Carter", "");
    book->addValue(anna, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671");
    // Only the area code is in full-width digits here; the last four are plain. Anna is the
    // reverse case: she is stored in plain digits and called with full-width ones, the last four
    // among them.
    book->addValue(
        ben, addressbook::phoneProperty, "_$!<Mobile>!$_", "(\xEF\xBC\x92\xEF\xBC\x91\xEF\xBC\x92) 555-0147");
    auto reader = addressbook::ABAddressBookStore::open();
    struct Case {
        const char* caller;
        int64_t recordId;
    } cases[] = {
        {"+1 \xEF\xBC\x94\xEF\xBC\x91\xEF\xBC\x95 555 \xEF\xBC\x92\xEF\xBC\x96\xEF\xBC\x97\xEF\xBC\x91",
            anna},
        {"2125550147", ben},
        {"+1 212-555-0147", ben},
        {"2125550148", 0},
    };
    for (auto& c : cases) {
        auto match = reader->matchCaller(c.caller);
        // Zero can stand for no match because the ids of added people are above 0.
        EXPECT_EQ(match ? match->person.recordId : 0, c.recordId) << c.caller;
    }
}

TEST_F(AddressBookTest, AMissingOrForeignBookIsEmptyAndUntouched)
{
    // With no file there, open() still gives a reader, one that finds nobody, so callers need no
    // separate path for a device without contacts.
    EXPECT_FALSE(addressbook::ABAddressBookStore::open()->matchCaller("4155552671"));
    device.writeRaw(addressbook::addressBookPath, "not a database");
    EXPECT_FALSE(addressbook::ABAddressBookStore::open()->matchCaller("4155552671"));
    // Compared byte for byte: a reader that replaced or repaired what it cannot understand would
    // destroy somebody's file.
    EXPECT_EQ(device.readRaw(addressbook::addressBookPath), "not a database");
}

// The marks are the four characters before the name and the four after it, so "_$!<Mobile>!$_"
// gives "Mobile". Text without them is returned as it is. The last case is an opening mark alone:
// taking four characters from each end of a four-character text would reach below zero, so it must
// be kept whole.
TEST_F(AddressBookTest, BuiltInLabelsLoseTheirMarksWithoutTheFrameworkBundle)
{
    EXPECT_EQ(addressbook::localizedLabel("_$!<Mobile>!$_"), "Mobile");
    EXPECT_EQ(addressbook::localizedLabel("iPhone"), "iPhone");
    EXPECT_EQ(addressbook::localizedLabel("Boat"), "Boat");
    EXPECT_EQ(addressbook::localizedLabel("_$!<"), "_$!<");
}

} // namespace

namespace {

TEST_F(AddressBookTest, ABookLeftWithAHotJournalShowsItsPeopleAndStaysWritable)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(book);
    // 200 last names of 400 characters make about 80 KB, which spreads the table over many
    // database pages, so that the deletion below has a lot to change before it is done.
    for (int i = 0; i < 200; ++i)
        book->addPerson("Person", std::string(400, 'a' + i % 26), "");
    // The writer lets go of the book before its file is copied, so the copy is taken with no
    // connection of this test still open on it.
    book = nullptr;
    // Placed beside the device's root and not inside it, under a name made from the root's own, so
    // the device never holds a second book.
    auto copy = device.root().parent_path() / (device.root().filename().string() + ".writer.sqlitedb");
    std::filesystem::copy_file(device.real(addressbook::addressBookPath), copy);
    copyStoreInterruptedMidWrite(
        copy, device.real(addressbook::addressBookPath), "DELETE FROM ABPerson WHERE ROWID > 10");
    std::filesystem::remove(copy);

    auto reader = addressbook::ABAddressBookStore::open();
    // Row 150 is among those the interrupted deletion was removing (ROWID > 10). Finding it shows
    // that the unfinished change was rolled back from the journal and not taken as the book's
    // state.
    ASSERT_TRUE(reader->person(150));
    EXPECT_EQ(reader->person(150)->first, "Person");
    auto writer = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(writer);
    // Writing must work after the recovery as well, and the new id must follow the 200 restored
    // rows.
    EXPECT_GT(writer->addPerson("New", "One", ""), 200);
}

} // namespace

namespace {

// libphonenumber's regular expressions take quadratic time in the length of
// what they are given, so text longer than any number is never handed to it.
TEST_F(AddressBookTest, TextLongerThanAnyNumberIsShownAndMatchedAsTyped)
{
    // Ten digits and 240 spaces are 250 characters, the longest text still parsed; one more space
    // makes 251, which is shown as typed.
    const std::string longest = "4155552671" + std::string(240, ' ');
    const std::string tooLong = "4155552671" + std::string(241, ' ');
    const std::string huge(20000, '5');
    EXPECT_EQ(format(longest.c_str()), "(415) 555-2671");
    EXPECT_EQ(format(tooLong.c_str()), tooLong);
    EXPECT_EQ(format(huge.c_str()), huge);

    auto book = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(book);
    int64_t padded = book->addPerson("Padded", "", "");
    int64_t endless = book->addPerson("Endless", "", "");
    book->addValue(padded, addressbook::phoneProperty, "_$!<Home>!$_", tooLong);
    book->addValue(endless, addressbook::phoneProperty, "_$!<Home>!$_", huge);
    auto reader = addressbook::ABAddressBookStore::open();
    // The padded entry holds exactly these digits, but at 251 characters it is not read as a
    // number, so only the same text finds it, as the last check shows.
    EXPECT_FALSE(reader->matchCaller("4155552671"));
    ASSERT_TRUE(reader->matchCaller(huge));
    EXPECT_EQ(reader->matchCaller(huge)->person.recordId, endless);
    ASSERT_TRUE(reader->matchCaller(tooLong));
    EXPECT_EQ(reader->matchCaller(tooLong)->person.recordId, padded);
}

} // namespace

namespace {

// The C interface over a person made in memory: values of the wrong type are
// refused with an error, multi-values keep their identifiers and are handed
// out as they were when set.
TEST_F(AddressBookTest, APersonMadeInMemoryTakesOnlyValuesOfItsPropertiesTypes)
{
    auto person = ABPersonCreate();
    EXPECT_EQ(ABRecordGetRecordID(person.get()), kABRecordInvalidID);
    auto phones = ABMultiValueCreateMutable(kABMultiStringPropertyType);
    // Both start as invalid, so the check that they differ holds only if the additions wrote at
    // least one identifier.
    ABMultiValueIdentifier first = kABMultiValueInvalidIdentifier;
    ABMultiValueIdentifier second = kABMultiValueInvalidIdentifier;
    ASSERT_TRUE(ABMultiValueAddValueAndLabel(
        phones.get(), NSString::create("555-0100").get(), kABPersonPhoneMobileLabel(), &first));
    ASSERT_TRUE(ABMultiValueAddValueAndLabel(
        phones.get(), NSString::create("555-0101").get(), kABWorkLabel(), &second));
    EXPECT_NE(first, second);
    EXPECT_FALSE(ABMultiValueAddValueAndLabel(phones.get(), NSDate::create(0).get(), kABHomeLabel(), nullptr))
        << "a date among strings";

    // The list is of strings and the property wants dates, so the type of the list's values is
    // checked too, not only that it is a list. The next refusal is the other way: a single string
    // where a list is wanted, with no place given for the error.
    RefPtr<NSError> error;
    EXPECT_FALSE(ABRecordSetValue(person.get(), kABPersonDateProperty, phones.get(), &error))
        << "strings are not dates";
    EXPECT_TRUE(error);
    EXPECT_FALSE(
        ABRecordSetValue(person.get(), kABPersonPhoneProperty, NSString::create("555").get(), nullptr));
    ASSERT_TRUE(ABRecordSetValue(person.get(), kABPersonPhoneProperty, phones.get(), nullptr));
    // Changes the caller's list after it was set. The person must hold its own unchangeable copy,
    // so the count below stays 2: neither this number nor the refused date is in it.
    ABMultiValueAddValueAndLabel(phones.get(), NSString::create("555-0102").get(), kABOtherLabel(), nullptr);

    auto stored = dynamicDowncast<ABMultiValue>(ABRecordCopyValue(person.get(), kABPersonPhoneProperty));
    ASSERT_TRUE(stored);
    EXPECT_EQ(ABMultiValueGetCount(stored.get()), 2) << "as it was when set";
    EXPECT_FALSE(stored->isMutable());
    EXPECT_EQ(ABMultiValueGetIndexForIdentifier(stored.get(), second), 1);
    EXPECT_EQ(ABMultiValueCopyLabelAtIndex(stored.get(), 1)->utf8(), "_$!<Work>!$_");
    // With two entries, index 2 is one past the end and gives nothing.
    EXPECT_FALSE(ABMultiValueCopyValueAtIndex(stored.get(), 2));
    EXPECT_FALSE(ABRecordSetValue(make<NSObject>().get(), kABPersonPhoneProperty, phones.get(), nullptr))
        << "not a record";
}

// A person read from the book carries every property a card shows, with the
// identifiers the book gave its values.
TEST_F(AddressBookTest, APersonOfTheBookCarriesItsValuesAndBirthday)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(book);
    int64_t anna = book->addPerson("Anna", "Smith", "");
    book->addValue(anna, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671");
    int64_t work = book->addValue(anna, addressbook::phoneProperty, "_$!<Work>!$_", "(415) 555-0100");
    book->addValue(anna, addressbook::urlProperty, "_$!<HomePage>!$_", "example.com");
    // Dates are kept as text, in seconds from the reference date: 360201600 is 4169 whole days
    // after it. The entry added next cannot be read as a number and must be skipped without
    // spoiling this one.
    book->addValue(anna, addressbook::dateProperty, "_$!<Anniversary>!$_", "360201600");
    book->addValue(anna, addressbook::dateProperty, "_$!<Other>!$_", "not a date");
    // Negative because the birthday lies before the reference date; it must come back with its
    // sign.
    ASSERT_TRUE(book->setBirthday(anna, -334886400));

    auto person = ABAddressBookCopyPersonWithRecordID(int(anna));
    ASSERT_TRUE(person);
    EXPECT_EQ(ABRecordCopyCompositeName(person.get())->utf8(), "Anna Smith");
    auto phones = dynamicDowncast<ABMultiValue>(ABRecordCopyValue(person.get(), kABPersonPhoneProperty));
    ASSERT_TRUE(phones);
    // The work number was added second, so the identifier the book returned for it leads to index
    // 1.
    EXPECT_EQ(ABMultiValueGetIndexForIdentifier(phones.get(), ABMultiValueIdentifier(work)), 1);
    auto dates = dynamicDowncast<ABMultiValue>(ABRecordCopyValue(person.get(), kABPersonDateProperty));
    ASSERT_TRUE(dates);
    EXPECT_EQ(ABMultiValueGetCount(dates.get()), 1) << "a value that is no date is left out";
    auto birthday = dynamicDowncast<NSDate>(ABRecordCopyValue(person.get(), kABPersonBirthdayProperty));
    ASSERT_TRUE(birthday);
    EXPECT_EQ(birthday->timeIntervalSinceReferenceDate(), -334886400);
    EXPECT_FALSE(ABAddressBookCopyPersonWithRecordID(int(anna) + 1));
    EXPECT_FALSE(ABAddressBookCopyPersonWithRecordID(0));
}

// Identifiers are the platform's 32 bits. One the book stored at the top of
// that range is the last: a later addition gets none (rather than an
// overflowed one), and one stored beyond it is left out rather than cut into
// another entry's.
TEST_F(AddressBookTest, IdentifiersAtTheEndOfTheRangeEndTheAdditionsAndThoseBeyondItAreLeftOut)
{
    auto book = addressbook::ABAddressBookStore::openForWriting();
    ASSERT_TRUE(book);
    int64_t anna = book->addPerson("Anna", "Smith", "");
    book->addValue(anna, addressbook::phoneProperty, "_$!<Mobile>!$_", "(415) 555-2671");
    book->addValue(anna, addressbook::phoneProperty, "_$!<Home>!$_", "(415) 555-0182");
    book->addValue(anna, addressbook::phoneProperty, "_$!<Work>!$_", "(415) 555-0100");
    // Closed before another connection changes the file, as the identifiers are set behind the
    // store's back.
    book.reset();
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(device.real(addressbook::addressBookPath).c_str(), &database), SQLITE_OK);
    // The second number gets 2^31 - 1, the largest signed 32-bit value, and the third 2^32. Cut to
    // 32 bits, 2^32 would be 0, the identifier the first number already has.
    EXPECT_EQ(sqlite3_exec(database,
                  "UPDATE ABMultiValue SET identifier = 2147483647 WHERE value = '(415) 555-0182';"
                  "UPDATE ABMultiValue SET identifier = 4294967296 WHERE value = '(415) 555-0100'",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(database);

    auto person = ABAddressBookCopyPersonWithRecordID(int(anna));
    auto phones = dynamicDowncast<ABMultiValue>(ABRecordCopyValue(person.get(), kABPersonPhoneProperty));
    ASSERT_TRUE(phones);
    ASSERT_EQ(ABMultiValueGetCount(phones.get()), 2);
    EXPECT_EQ(ABMultiValueGetIdentifierAtIndex(phones.get(), 0), 0);
    EXPECT_EQ(ABMultiValueGetIdentifierAtIndex(phones.get(), 1), 2147483647);
    EXPECT_EQ(ABMultiValueGetIndexForIdentifier(phones.get(), 0), 0)
        << "not taken by the one beyond the range";

    // The next identifier would be 2147483648, which does not fit, so add() answers the invalid
    // one and the list stays at one entry.
    auto values = ABMultiValue::create(kABMultiStringPropertyType, true);
    EXPECT_EQ(values->addWithIdentifier(NSString::create("a").get(), nullptr, 2147483647), 2147483647);
    EXPECT_EQ(values->add(NSString::create("b").get(), nullptr), kABMultiValueInvalidIdentifier);
    EXPECT_EQ(values->entries().size(), 1u);
}

} // namespace
