/*
 * Renames a person in an address book, either in a book the caller holds open or in a device's
 * book opened, changed and saved here. The second way uses the first for the change itself.
 */
#include "ContactsTool.h"

#include <utility>

#include "DemoDevice.h"

namespace sim {
namespace {

// Splits at the first space: "Mary Ann Lee" gives "Mary" and "Ann Lee", and a single word leaves
// the last name empty. A leading space gives an empty first name, which renameContact refuses.
std::pair<std::string, std::string> splitName(const std::string& name)
{
    size_t space = name.find(' ');
    if (space == std::string::npos)
        return {name, ""};
    return {name.substr(0, space), name.substr(space + 1)};
}

} // namespace

std::string renameContact(
    addressbook::ABAddressBookStore& book, const std::string& name, const std::string& newName)
{
    auto person = book.personNamed(name);
    if (!person)
        return "no contact \"" + name + "\"";
    auto [first, last] = splitName(newName);
    if (first.empty() || !book.renamePerson(person->recordId, first, last))
        return "cannot rename \"" + name + "\"";
    return {};
}

bool renameContactInDevice(const std::filesystem::path& deviceRoot, const std::string& name,
    const std::string& newName, std::string* error)
{
    if (!openDemoDevice(deviceRoot, error))
        return false;
    auto book = addressbook::ABAddressBookStore::openForWriting();
    if (!book) {
        *error = "cannot write the address book of " + deviceRoot.string();
        return false;
    }
    // A failed rename returns before the save.
    if (std::string problem = renameContact(*book, name, newName); !problem.empty()) {
        *error = problem;
        return false;
    }
    book->save();
    return true;
}

} // namespace sim
