#pragma once

// The run's address book, created by the system's own code, and the
// harness's connection to it (FuzzStore.h), which stands in for the Contacts
// app and fills the book's tables for each input.

#include <addressbook/ABAddressBookStore.h>

#include <cstdlib>
#include <filesystem>

#include "FuzzDevice.h"
#include "FuzzStore.h"

namespace fuzz {

inline FuzzStore& addressBookDaemon()
{
    static FuzzStore* store = [] {
        auto file = FuzzDevice::shared().real(addressbook::addressBookPath);
        removeStoreFile(file.string());
        std::filesystem::create_directories(file.parent_path());
        addressbook::ABAddressBookStore::openForWriting();
        auto* made = new FuzzStore(file.string());
        if (!made->isOpen())
            std::abort();
        return made;
    }();
    return *store;
}

} // namespace fuzz
