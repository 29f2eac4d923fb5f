#pragma once

// What the platform does with an exception that nobody catches: the reason is
// logged and the process ends. The stand-in raises only where iOS 7/8 does
// (an index out of range, nil put into a collection, an unknown key, a
// message to a freed object), so that a fault that would take a phone down
// takes the simulated process down with the same words.

#include <string>

class NSObject;

namespace rt {

// "*** Terminating app due to uncaught exception '<name>', reason: '<reason>'".
[[noreturn]] void raise(const char* exceptionName, const std::string& reason);

// "<ClassName: 0x...>", as an object's default description reads.
std::string objectLabel(const NSObject*);
std::string objectLabel(const char* className, const void* address);

// A message that reached an object after it was freed, as a zombie report
// names it: "*** -[ClassName selector]: message sent to deallocated instance
// 0x...", followed by what was being done when it happened.
[[noreturn]] void messageToFreedObject(
    const char* className, const char* selector, const void* address, const std::string& context);

} // namespace rt
