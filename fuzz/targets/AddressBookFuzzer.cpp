// The address-book lookups: a book whose people, numbers, addresses and
// labels hold values of any type (or, for one input in four, a file of the
// fuzz bytes), searched by caller identifiers, names and record ids from the
// input, as the home screen looks up the parties of its calls.

#include <addressbook/ABAddressBookStore.h>

#include <filesystem>

#include "FuzzDevice.h"
#include "FuzzStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& device = fuzz::FuzzDevice::shared();
    auto file = device.real(addressbook::addressBookPath);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file.string() + suffix);
    FuzzedDataProvider provider(data, size);
    std::vector<std::string> lookups;
    for (int i = provider.ConsumeIntegralInRange(1, 4); i > 0; --i)
        lookups.push_back(provider.ConsumeRandomLengthString(128));
    if (provider.ConsumeIntegralInRange(0, 3) == 0) {
        device.write(addressbook::addressBookPath, provider.ConsumeRemainingBytes<uint8_t>());
    } else {
        std::filesystem::create_directories(file.parent_path());
        addressbook::ABAddressBookStore::openForWriting();
        fuzz::insertFuzzedRows(file.string(), "ABMultiValueLabel", {"ROWID", "value"}, provider, 4);
        fuzz::insertFuzzedRows(
            file.string(), "ABPerson", {"ROWID", "First", "Last", "Organization", "Kind"}, provider, 8);
        fuzz::insertFuzzedRows(file.string(), "ABMultiValue",
            {"record_id", "property", "identifier", "label", "value"}, provider, 32);
    }
    auto book = addressbook::ABAddressBookStore::open();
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
