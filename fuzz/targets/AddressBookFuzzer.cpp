// The address-book lookups: a book whose people, numbers, addresses and
// labels hold values of any type (or, for one input in four, a file of the
// fuzz bytes, opened beside the run's book), searched by caller identifiers,
// names and record ids from the input, as the home screen looks up the
// parties of its calls.

#include <addressbook/ABAddressBookStore.h>

#include <filesystem>

#include "FuzzAddressBook.h"

namespace {

constexpr const char* copiedBookPath = "/var/mobile/Library/AddressBook/Copied.sqlitedb";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& device = fuzz::FuzzDevice::shared();
    auto& store = fuzz::addressBookDaemon();
    FuzzedDataProvider provider(data, size);
    std::vector<std::string> lookups;
    for (int i = provider.ConsumeIntegralInRange(1, 4); i > 0; --i)
        lookups.push_back(provider.ConsumeRandomLengthString(128));
    std::string path = addressbook::addressBookPath;
    if (provider.ConsumeIntegralInRange(0, 3) == 0) {
        path = copiedBookPath;
        fuzz::removeStoreFile(device.real(path).string());
        device.write(path, provider.ConsumeRemainingBytes<uint8_t>());
    } else {
        using Rows = fuzz::FuzzStore::Rows;
        store.begin();
        store.fillRows(Rows::Replace, "ABMultiValueLabel", {"ROWID", "value"}, provider, 4);
        store.fillRows(
            Rows::Replace, "ABPerson", {"ROWID", "First", "Last", "Organization", "Kind"}, provider, 8);
        store.fillRows(Rows::Replace, "ABMultiValue",
            {"record_id", "property", "identifier", "label", "value"}, provider, 32);
        store.commit();
    }
    auto book = addressbook::ABAddressBookStore::open(path);
    if (!book)
        return 0;
    for (auto& lookup : lookups) {
        book->matchCaller(lookup);
        book->matchPhoneNumber(lookup);
        book->matchEmailAddress(lookup);
        book->personNamed(lookup);
    }
    for (int64_t id : {int64_t(0), int64_t(1), int64_t(2), int64_t(-1)})
        book->person(id);
    return 0;
}
