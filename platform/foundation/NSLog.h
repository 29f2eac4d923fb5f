#pragma once

// Writes one line to the system log (standard error) in the platform's
// format: date, process name, process and thread id, then the message,
// formatted as stringWithFormat formats ("%@" prints an object's description).

#include <cstdarg>

void NSLog(const char* format, ...);
void NSLogv(const char* format, va_list);
