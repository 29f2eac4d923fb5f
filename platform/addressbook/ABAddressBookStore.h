#pragma once

// The device's address book, read from its own SQLite file
// ("/var/mobile/Library/AddressBook/AddressBook.sqlitedb"): people with their
// birthdays, and their phone numbers, e-mail addresses, web addresses, dates
// and social profiles with labels. Callers are matched by phone and e-mail.
// Numbers are filed by their last four digits, as the device files them, and
// a caller is parsed and compared only with the numbers that end as it does;
// a number is parsed when it is first compared. A book is used by one thread
// at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "PhoneNumbers.h"

namespace sqlite {
class Database;
}

namespace addressbook {

inline constexpr const char* addressBookPath = "/var/mobile/Library/AddressBook/AddressBook.sqlitedb";
// Posted on the Darwin centre by save().
inline constexpr const char* addressBookChangedNotification = "__ABDataBaseChangedByOtherProcessNotification";

inline constexpr int phoneProperty = 3;
inline constexpr int emailProperty = 4;
// Its values are dates, stored as seconds since 2001-01-01.
inline constexpr int dateProperty = 12;
inline constexpr int birthdayProperty = 17;
inline constexpr int urlProperty = 22;
// Stored as the profile's web address, labelled with the service.
inline constexpr int socialProfileProperty = 46;
// The identifier of no entry of a multi-value.
inline constexpr int64_t invalidMultiValueIdentifier = -1;

struct PersonRecord {
    int64_t recordId {0};
    std::string first;
    std::string last;
    std::string organization;
    // Seconds since 2001-01-01.
    std::optional<double> birthday;

    // "First Last", else the organisation; empty when the record has neither.
    std::string compositeName() const;
};

struct MultiValueEntry {
    int64_t recordId {0};
    int property {0};
    int64_t identifier {invalidMultiValueIdentifier};
    std::string label; // as stored, e.g. "_$!<Mobile>!$_"
    std::string value;
};

struct CallerMatch {
    PersonRecord person;
    MultiValueEntry entry;
};

class ABAddressBookStore {
public:
    // Reads the book at a device path. A missing or unreadable book is an
    // empty one; the file is only read.
    static std::unique_ptr<ABAddressBookStore> open(const std::string& devicePath = addressBookPath);
    // Opens the book for adding people, creating the file when the device
    // has none. Nil when it cannot be written.
    static std::unique_ptr<ABAddressBookStore> openForWriting(
        const std::string& devicePath = addressBookPath);
    ~ABAddressBookStore();

    std::optional<PersonRecord> person(int64_t recordId) const;
    // The person's values of every property read, in the order stored.
    std::vector<MultiValueEntry> entriesOf(int64_t recordId) const;
    // The first person whose composite name is the text.
    std::optional<PersonRecord> personNamed(std::string_view compositeName) const;
    // The person's phone numbers and e-mail addresses, in the order they were added.
    std::vector<MultiValueEntry> entries(int64_t recordId) const;
    // One of them by its property and its identifier within that property's values.
    std::optional<MultiValueEntry> entry(int64_t recordId, int property, int64_t identifier) const;
    // The first phone entry that is the same party in the device's region.
    std::optional<CallerMatch> matchPhoneNumber(std::string_view number) const;
    // Compared without regard to case.
    std::optional<CallerMatch> matchEmailAddress(std::string_view address) const;
    // By e-mail when the text holds "@", else by number.
    std::optional<CallerMatch> matchCaller(std::string_view numberOrAddress) const;

    // The new person's record id, 0 on failure.
    int64_t addPerson(std::string_view first, std::string_view last, std::string_view organization);
    // The entry's identifier within the person, invalidMultiValueIdentifier on failure.
    int64_t addValue(int64_t recordId, int property, std::string_view label, std::string_view value);
    // NO when there is no such person or the book cannot be written.
    bool setBirthday(int64_t recordId, double secondsSince2001);
    // NO when there is no such person or the book cannot be written.
    bool renamePerson(int64_t recordId, std::string_view first, std::string_view last);
    // Tells every process that the book changed, when it did since it was
    // opened or last saved (the writes themselves are committed at once).
    void save();

private:
    ABAddressBookStore() = default;
    void loadEntries();
    void clearEntries();
    void addPhoneEntry(size_t entryIndex);
    // The positions among m_phoneEntries that may be the number's party, in order.
    std::vector<size_t> phoneCandidates(std::string_view number) const;
    const ParsedPhoneNumber& parsedPhone(size_t position) const;

    std::unique_ptr<sqlite::Database> m_database;
    std::string m_region;
    std::vector<PersonRecord> m_people;
    std::vector<MultiValueEntry> m_entries;
    std::vector<size_t> m_phoneEntries; // into m_entries
    // Beside m_phoneEntries; parsed on first comparison.
    mutable std::vector<std::unique_ptr<ParsedPhoneNumber>> m_parsedPhones;
    // Positions in m_phoneEntries, ascending, by lastFourDigits, and those without.
    std::unordered_map<std::string, std::vector<size_t>> m_phonesByLastFour;
    std::vector<size_t> m_phonesAlwaysCompared;
    bool m_changed {false};
};

} // namespace addressbook
