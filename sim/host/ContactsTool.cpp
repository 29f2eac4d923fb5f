#include "ContactsTool.h"

#include <foundation/DeviceRoot.h>
#include <system/DeviceDescription.h>

#include <utility>

#include "DemoDevice.h"

namespace sim {
namespace {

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
    std::error_code fileError;
    std::filesystem::path root = std::filesystem::absolute(deviceRoot, fileError);
    if (!fileError)
        std::filesystem::create_directories(root, fileError);
    if (fileError || !installDemoDevice(root)) {
        *error = "cannot lay out the device root at " + deviceRoot.string();
        return false;
    }
    foundation::setDeviceRoot(root.string());
    device::reload();
    auto book = addressbook::ABAddressBookStore::openForWriting();
    if (!book) {
        *error = "cannot write the address book of " + deviceRoot.string();
        return false;
    }
    if (std::string problem = renameContact(*book, name, newName); !problem.empty()) {
        *error = problem;
        return false;
    }
    book->save();
    return true;
}

} // namespace sim
