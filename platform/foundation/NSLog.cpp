/*
 * Formats a message and writes it to the runtime's log; the variadic form forwards to the va_list
 * form.
 */
#include "NSLog.h"

#include <runtime/Log.h>

#include "StringFormat.h"

void NSLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    NSLogv(format, arguments);
    va_end(arguments);
}

void NSLogv(const char* format, va_list arguments)
{
    rt::logLine(foundation::formatStringArguments(format, arguments));
}
