#pragma once

// What the Contacts app does to the device's address book while the home
// screen runs: rename a person and save the book, which tells every process
// of the device that it changed (a Darwin notification that the call-history
// managers pass on as their own).

#include <addressbook/ABAddressBookStore.h>

#include <filesystem>
#include <string>

namespace sim {

// Renames the person whose composite name is `name` to `newName` ("First
// Last": the first word is the first name) in the open book, without saving
// it. Empty when renamed; otherwise what is wrong.
std::string renameContact(
    addressbook::ABAddressBookStore&, const std::string& name, const std::string& newName);

// Opens the book of the device at the root, renames and saves, from a process
// of its own. False, with the reason, when it cannot.
bool renameContactInDevice(const std::filesystem::path& deviceRoot, const std::string& name,
    const std::string& newName, std::string* error);

} // namespace sim
