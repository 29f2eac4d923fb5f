#pragma once

// Debian package names, checked before one goes into a command line: at
// least two characters, lower-case letters, digits and "+", "-", ".",
// starting with a letter or digit. Such a name needs no quoting in a shell.

#include <string_view>

bool TLIsValidPackageName(std::string_view);
