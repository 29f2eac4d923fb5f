/*
 * Walks superclass links to tell whether an object's class is or inherits from another, and logs a
 * line before ending the process when a cast proves wrong.
 */
#include "Downcast.h"

#include <cstdlib>

#include "Exception.h"
#include "Log.h"
#include "Runtime.h"

namespace rt {

Kind kindOfClass(const NSObject* object, Class asked)
{
    Class cls = object->isa();
    // Unknown sends castByClass on to dynamic_cast instead of answering nil.
    if (!cls)
        return Kind::Unknown;
    for (; cls; cls = cls->superclass) {
        if (cls == asked)
            return Kind::Yes;
    }
    return Kind::No;
}

void disagreeingCast(const NSObject* object, Class asked, bool runtimeSaid)
{
    logLine("the class of " + objectLabel(object) + (runtimeSaid ? " is " : " is not ") + class_getName(asked)
        + ", its C++ type says otherwise");
    std::abort();
}

void failedDowncast(const NSObject* object, Class expected, const char* typeName)
{
    logLine("downcast of " + objectLabel(object) + " to " + (expected ? class_getName(expected) : typeName));
    std::abort();
}

} // namespace rt
