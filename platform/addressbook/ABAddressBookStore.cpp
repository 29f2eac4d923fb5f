/*
 * Loads people and five kinds of values from SQLite into vectors and answers every lookup from
 * those, never by a new query. Additions and edits run their SQL first and touch the vectors only
 * when it succeeds, so the memory copy follows the file. Phone entries are also filed by their
 * last four digits, which narrows a caller search to a few candidates that are parsed on demand.
 * Results name entries by position, so the vectors only grow until a reload clears them all
 * together. Saving writes no data: it posts the change notification.
 */
#include "ABAddressBookStore.h"

#include <sqlite/SQLiteDatabase.h>

#include <foundation/DeviceRoot.h>
#include <foundation/SafeFileWrite.h>
#include <notify/notify.h>
#include <runtime/Log.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <unicode/unistr.h>
#include <utility>

namespace addressbook {
namespace {

// The columns of the device's own tables that are read and written here; a
// book copied from a device has many more, which are left alone.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS ABPerson (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, First TEXT, Last TEXT,
    Middle TEXT, Organization TEXT, Department TEXT, Note TEXT, Kind INTEGER, JobTitle TEXT, Nickname TEXT,
    Prefix TEXT, Suffix TEXT, CreationDate INTEGER, ModificationDate INTEGER, Birthday TEXT);
CREATE TABLE IF NOT EXISTS ABMultiValue (UID INTEGER PRIMARY KEY, record_id INTEGER, property INTEGER,
    identifier INTEGER, label INTEGER, value TEXT);
CREATE INDEX IF NOT EXISTS ABMultiValueRecord ON ABMultiValue(record_id);
CREATE TABLE IF NOT EXISTS ABMultiValueLabel (value TEXT, UNIQUE(value));
)sql";

// Unicode case folding rather than ASCII lowering, so letters outside English compare too. Both
// sides of a comparison must pass through here.
std::string foldCase(std::string_view text)
{
    std::string folded;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())))
        .foldCase()
        .toUTF8String(folded);
    return folded;
}

} // namespace

// With just one of the two names present, joining them gives that name without a stray space:
// "Ada" and "" give "Ada". The organization is used only when both are empty.
std::string PersonRecord::compositeName() const
{
    if (first.empty() || last.empty())
        return first.empty() && last.empty() ? organization : first + last;
    return first + " " + last;
}

// The result is never null. Without a regular file the database pointer stays null, which leaves
// the lists empty and makes the adding and editing methods report failure.
std::unique_ptr<ABAddressBookStore> ABAddressBookStore::open(const std::string& devicePath)
{
    std::unique_ptr<ABAddressBookStore> store(new ABAddressBookStore);
    store->m_region = deviceRegion();
    std::string path = foundation::resolveDevicePath(devicePath);
    std::error_code error;
    // The error_code overload keeps a file system failure from throwing; it counts as no file.
    if (!path.empty() && std::filesystem::is_regular_file(path, error)) {
        store->m_database = sqlite::Database::open(path, sqlite::Database::Mode::ReadOnly);
        store->loadEntries();
    }
    return store;
}

std::unique_ptr<ABAddressBookStore> ABAddressBookStore::openForWriting(const std::string& devicePath)
{
    std::string path = foundation::resolveDevicePath(devicePath);
    if (path.empty())
        return nullptr;
    // SQLite opens the book by its path: its folders are made, and checked,
    // so that no link inside the root leads the write out of it.
    if (!foundation::openDeviceFolder(std::filesystem::path(devicePath).parent_path().string(), true)
             .isValid()) {
        rt::logLine("AddressBook: cannot write the address book at " + devicePath
            + ": its folder cannot be reached inside the device");
        return nullptr;
    }
    std::unique_ptr<ABAddressBookStore> store(new ABAddressBookStore);
    store->m_region = deviceRegion();
    store->m_database = sqlite::Database::open(path, sqlite::Database::Mode::Create);
    // Each statement in the schema says IF NOT EXISTS, so tables already in the book keep their
    // rows and their extra columns.
    if (!store->m_database || !store->m_database->executeScript(schema)) {
        rt::logLine("AddressBook: cannot write the address book at " + devicePath);
        return nullptr;
    }
    store->loadEntries();
    return store;
}

ABAddressBookStore::~ABAddressBookStore() = default;

// These containers refer to one another by index, so they are emptied together. Clearing only some
// would leave positions pointing at entries that are gone or different.
void ABAddressBookStore::clearEntries()
{
    m_people.clear();
    m_entries.clear();
    m_phoneEntries.clear();
    m_parsedPhones.clear();
    m_phonesByLastFour.clear();
    m_phonesAlwaysCompared.clear();
}

// The entry must already be in m_entries, since its value is read here. The two parallel vectors
// grow by one each, and because positions only increase, both kinds of filing list stay in
// ascending order, which the merge in phoneCandidates requires.
void ABAddressBookStore::addPhoneEntry(size_t entryIndex)
{
    size_t position = m_phoneEntries.size();
    m_phoneEntries.push_back(entryIndex);
    m_parsedPhones.emplace_back();
    if (auto key = lastFourDigits(m_entries[entryIndex].value))
        m_phonesByLastFour[*key].push_back(position);
    else
        m_phonesAlwaysCompared.push_back(position);
}

std::vector<size_t> ABAddressBookStore::phoneCandidates(std::string_view number) const
{
    auto key = lastFourDigits(number);
    // A number with no four-digit key cannot be narrowed down, so every phone entry becomes a
    // candidate.
    if (!key) {
        std::vector<size_t> all(m_phoneEntries.size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        return all;
    }
    std::vector<size_t> candidates;
    auto filed = m_phonesByLastFour.find(*key);
    // A named empty vector lets both arms of the conditional be const lvalues, so the reference
    // binds without copying the filed list.
    const std::vector<size_t> none;
    const auto& ending = filed == m_phonesByLastFour.end() ? none : filed->second;
    // Merging keeps the stored order across both lists: positions 1 and 4 under the key and 2 in
    // the always-compared list give 1, 2, 4. The first match is therefore the earliest stored one,
    // however it was filed.
    std::merge(ending.begin(), ending.end(), m_phonesAlwaysCompared.begin(), m_phonesAlwaysCompared.end(),
        std::back_inserter(candidates));
    return candidates;
}

// Fills the cache slot on first use, which is why the vector is mutable. Each parsed number has
// its own heap allocation, so the returned reference survives growth of the vector, but not
// clearEntries. The region must be set before the first call, because a parsed number is never
// parsed again.
const ParsedPhoneNumber& ABAddressBookStore::parsedPhone(size_t position) const
{
    auto& parsed = m_parsedPhones[position];
    if (!parsed)
        parsed = std::make_unique<ParsedPhoneNumber>(m_entries[m_phoneEntries[position]].value, m_region);
    return *parsed;
}

void ABAddressBookStore::loadEntries()
{
    clearEntries();
    if (!m_database)
        return;
    // Selecting NULL in place of the absent column keeps the birthday at index 4 in both queries,
    // so the loop below needs no second form.
    sqlite::Statement people(m_database->handle(),
        // A book written by another version may lack the column.
        m_database->hasColumns("ABPerson", {"Birthday"})
            ? "SELECT ROWID, First, Last, Organization, Birthday FROM ABPerson"
            : "SELECT ROWID, First, Last, Organization, NULL FROM ABPerson");
    while (people.step()) {
        PersonRecord person {people.integer(0), people.text(1).value_or(""), people.text(2).value_or(""),
            people.text(3).value_or(""), std::nullopt};
        if (auto birthday = people.text(4)) {
            char* end = nullptr;
            double seconds = std::strtod(birthday->c_str(), &end);
            // The birthday counts only when the whole text is a number. "86400.0" is accepted,
            // while "1990-01-01" stops at the first hyphen and, like empty text, leaves the
            // birthday unset.
            if (end && end != birthday->c_str() && !*end)
                person.birthday = seconds;
        }
        m_people.push_back(std::move(person));
    }
    // The left join keeps values that have no label row; they get an empty label. Ordering by UID
    // fixes the order that every "first match" lookup relies on.
    sqlite::Statement values(m_database->handle(),
        "SELECT v.record_id, v.property, v.identifier, l.value, v.value FROM ABMultiValue v "
        "LEFT JOIN ABMultiValueLabel l ON l.ROWID = v.label WHERE v.property IN (?, ?, ?, ?, ?) ORDER BY "
        "v.UID");
    values.bind(1, int64_t(phoneProperty))
        .bind(2, int64_t(emailProperty))
        .bind(3, int64_t(dateProperty))
        .bind(4, int64_t(urlProperty))
        .bind(5, int64_t(socialProfileProperty));
    while (values.step()) {
        MultiValueEntry entry {values.integer(0), int(values.integer(1)),
            values.isNull(2) ? invalidMultiValueIdentifier : values.integer(2), values.text(3).value_or(""),
            values.text(4).value_or("")};
        // The property is noted before the entry is moved into the vector, and indexing waits
        // until the entry has its final position.
        bool phone = entry.property == phoneProperty;
        m_entries.push_back(std::move(entry));
        if (phone)
            addPhoneEntry(m_entries.size() - 1);
    }
    // A loop ends both when rows run out and when a step fails, so success is asked for
    // separately. On failure everything loaded is dropped, so callers see an empty book rather
    // than part of one.
    if (!people.succeeded() || !values.succeeded()) {
        rt::logLine("AddressBook: cannot read the address book: " + m_database->lastError());
        clearEntries();
    }
}

std::optional<PersonRecord> ABAddressBookStore::person(int64_t recordId) const
{
    auto found = std::find_if(
        m_people.begin(), m_people.end(), [&](auto& person) { return person.recordId == recordId; });
    if (found == m_people.end())
        return std::nullopt;
    return *found;
}

std::vector<MultiValueEntry> ABAddressBookStore::entriesOf(int64_t recordId) const
{
    std::vector<MultiValueEntry> entries;
    for (auto& entry : m_entries) {
        if (entry.recordId == recordId)
            entries.push_back(entry);
    }
    return entries;
}

// Compares the composed name, so a record without first and last name is found by its
// organization. When several share a name, the earliest loaded wins.
std::optional<PersonRecord> ABAddressBookStore::personNamed(std::string_view compositeName) const
{
    auto found = std::find_if(m_people.begin(), m_people.end(),
        [&](const PersonRecord& person) { return person.compositeName() == compositeName; });
    return found == m_people.end() ? std::nullopt : std::optional(*found);
}

std::vector<MultiValueEntry> ABAddressBookStore::entries(int64_t recordId) const
{
    std::vector<MultiValueEntry> found;
    std::copy_if(m_entries.begin(), m_entries.end(), std::back_inserter(found),
        [&](const MultiValueEntry& entry) { return entry.recordId == recordId; });
    return found;
}

// Identifiers restart at 0 for each person and property, so all three parts are needed to pick out
// one entry.
std::optional<MultiValueEntry> ABAddressBookStore::entry(
    int64_t recordId, int property, int64_t identifier) const
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const MultiValueEntry& entry) {
        return entry.recordId == recordId && entry.property == property && entry.identifier == identifier;
    });
    return found == m_entries.end() ? std::nullopt : std::optional(*found);
}

std::optional<CallerMatch> ABAddressBookStore::matchPhoneNumber(std::string_view number) const
{
    if (number.empty())
        return std::nullopt;
    std::optional<ParsedPhoneNumber> wanted;
    for (size_t position : phoneCandidates(number)) {
        // The caller's number is parsed once, and only when there is at least one candidate to
        // compare it with.
        if (!wanted)
            wanted.emplace(number, m_region);
        if (!parsedPhone(position).matches(*wanted))
            continue;
        auto& entry = m_entries[m_phoneEntries[position]];
        // A value whose person is not in the book is passed over and the search goes on, so an
        // orphaned row does not hide a later real match.
        if (auto owner = person(entry.recordId))
            return CallerMatch {*owner, entry};
    }
    return std::nullopt;
}

std::optional<CallerMatch> ABAddressBookStore::matchEmailAddress(std::string_view address) const
{
    if (address.empty())
        return std::nullopt;
    std::string wanted = foldCase(address);
    for (auto& entry : m_entries) {
        if (entry.property != emailProperty || foldCase(entry.value) != wanted)
            continue;
        if (auto owner = person(entry.recordId))
            return CallerMatch {*owner, entry};
    }
    return std::nullopt;
}

std::optional<CallerMatch> ABAddressBookStore::matchCaller(std::string_view numberOrAddress) const
{
    if (numberOrAddress.find('@') != std::string_view::npos)
        return matchEmailAddress(numberOrAddress);
    return matchPhoneNumber(numberOrAddress);
}

// Returning 0 for failure cannot clash with a new record, as SQLite numbers AUTOINCREMENT rows
// from 1. Empty texts are stored as NULL, and loadEntries turns them back into empty strings.
int64_t ABAddressBookStore::addPerson(
    std::string_view first, std::string_view last, std::string_view organization)
{
    if (!m_database)
        return 0;
    sqlite::Statement insert(
        m_database->handle(), "INSERT INTO ABPerson (First, Last, Organization, Kind) VALUES (?, ?, ?, 0)");
    auto bindText = [&](int index, std::string_view text) {
        if (text.empty())
            insert.bindNull(index);
        else
            insert.bind(index, text);
    };
    bindText(1, first);
    bindText(2, last);
    bindText(3, organization);
    if (!insert.run())
        return 0;
    // The id is the connection's latest insert, so it has to be read before any other insert runs.
    int64_t recordId = m_database->lastInsertRowId();
    m_changed = true;
    m_people.push_back(
        {recordId, std::string(first), std::string(last), std::string(organization), std::nullopt});
    return recordId;
}

int64_t ABAddressBookStore::addValue(
    int64_t recordId, int property, std::string_view label, std::string_view value)
{
    if (!m_database)
        return invalidMultiValueIdentifier;
    // The label table holds each text once: the UNIQUE constraint makes a repeated insert do
    // nothing. This must run before the value is inserted, whose subquery looks up the label's
    // ROWID and would otherwise store NULL for a new label.
    sqlite::Statement addLabel(
        m_database->handle(), "INSERT OR IGNORE INTO ABMultiValueLabel (value) VALUES (?)");
    addLabel.bind(1, label);
    // The next identifier is one past the largest in use for this person and property: 0 and 2
    // give 3, and no values at all give 0 through COALESCE.
    sqlite::Statement nextIdentifier(m_database->handle(),
        "SELECT COALESCE(MAX(identifier) + 1, 0) FROM ABMultiValue WHERE record_id = ? AND property = ?");
    nextIdentifier.bind(1, recordId).bind(2, int64_t(property));
    if (!addLabel.run() || !nextIdentifier.step())
        return invalidMultiValueIdentifier;
    int64_t identifier = nextIdentifier.integer(0);
    sqlite::Statement insert(m_database->handle(),
        "INSERT INTO ABMultiValue (record_id, property, identifier, label, value) "
        "VALUES (?, ?, ?, (SELECT ROWID FROM ABMultiValueLabel WHERE value = ?), ?)");
    insert.bind(1, recordId).bind(2, int64_t(property)).bind(3, identifier).bind(4, label).bind(5, value);
    if (!insert.run())
        return invalidMultiValueIdentifier;
    m_entries.push_back({recordId, property, identifier, std::string(label), std::string(value)});
    if (property == phoneProperty)
        addPhoneEntry(m_entries.size() - 1);
    m_changed = true;
    return identifier;
}

bool ABAddressBookStore::setBirthday(int64_t recordId, double secondsSince2001)
{
    auto person = std::find_if(
        m_people.begin(), m_people.end(), [&](const PersonRecord& p) { return p.recordId == recordId; });
    if (!m_database || person == m_people.end())
        return false;
    sqlite::Statement update(m_database->handle(), "UPDATE ABPerson SET Birthday = ? WHERE ROWID = ?");
    // The column is text, so 86400 is stored as "86400.000000", a form that loadEntries reads back
    // in full.
    update.bind(1, std::to_string(secondsSince2001)).bind(2, recordId);
    if (!update.run())
        return false;
    person->birthday = secondsSince2001;
    m_changed = true;
    return true;
}

// Changes the first and last name only. An empty text clears its column, and if both are empty the
// composite name falls back to the organization.
bool ABAddressBookStore::renamePerson(int64_t recordId, std::string_view first, std::string_view last)
{
    auto person = std::find_if(
        m_people.begin(), m_people.end(), [&](const PersonRecord& p) { return p.recordId == recordId; });
    if (!m_database || person == m_people.end())
        return false;
    sqlite::Statement update(m_database->handle(), "UPDATE ABPerson SET First = ?, Last = ? WHERE ROWID = ?");
    auto bindText = [&](int index, std::string_view text) {
        if (text.empty())
            update.bindNull(index);
        else
            update.bind(index, text);
    };
    bindText(1, first);
    bindText(2, last);
    update.bind(3, recordId);
    if (!update.run())
        return false;
    // The loaded record is changed only after the update has run, so a failed write leaves both
    // the row and the record with the old name.
    person->first = first;
    person->last = last;
    m_changed = true;
    return true;
}

void ABAddressBookStore::save()
{
    // The flag is reset as it is read, so a second save without new changes posts nothing.
    if (std::exchange(m_changed, false))
        notify_post(addressBookChangedNotification);
}

} // namespace addressbook
