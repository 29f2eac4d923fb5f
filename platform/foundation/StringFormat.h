#pragma once

// printf-style formatting with the platform's "%@", which prints an object's
// description ("(null)" for nil). Only the format is read as a format: the
// text of an argument is copied as it is. "%n" writes nothing; a conversion
// this formatter does not know is copied as it is and takes no argument.

#include <cstdarg>
#include <string>

namespace foundation {

std::string formatString(const char* format, ...);
std::string formatStringArguments(const char* format, va_list);

} // namespace foundation
