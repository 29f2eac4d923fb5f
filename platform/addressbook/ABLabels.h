#pragma once

// The words that stand for the address book's labels.

#include <string>

namespace addressbook {

// A built-in label such as "_$!<Mobile>!$_" as the AddressBook framework
// bundle words it in the device's language ("mobile"); without the bundle,
// the label without its "_$!<" and ">!$_". Labels the user typed come back as
// they are.
std::string localizedLabel(const std::string& label);

} // namespace addressbook
