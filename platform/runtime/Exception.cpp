/*
 * Words the log lines for fatal faults, writes them and then aborts; the object labels built here
 * also serve the downcast reports.
 */
#include "Exception.h"

#include <cstdio>
#include <cstdlib>

#include "Log.h"
#include "Runtime.h"

namespace rt {

void raise(const char* exceptionName, const std::string& reason)
{
    logLine(std::string("*** Terminating app due to uncaught exception '") + exceptionName + "', reason: '"
        + reason + "'");
    std::abort();
}

std::string objectLabel(const char* className, const void* address)
{
    char pointer[32];
    // Room enough for a 64-bit address: "0x", sixteen digits and the terminator take 19 bytes.
    std::snprintf(pointer, sizeof pointer, "%p", address);
    return std::string("<") + className + ": " + pointer + ">";
}

std::string objectLabel(const NSObject* object)
{
    return objectLabel(object ? object_getClassName(object) : "nil", object);
}

// Takes the name and address as values, so the freed object itself is not read.
void messageToFreedObject(
    const char* className, const char* selector, const void* address, const std::string& context)
{
    char pointer[32];
    std::snprintf(pointer, sizeof pointer, "%p", address);
    logLine(std::string("*** -[") + className + " " + selector + "]: message sent to deallocated instance "
        + pointer + (context.empty() ? "" : " (" + context + ")"));
    std::abort();
}

} // namespace rt
