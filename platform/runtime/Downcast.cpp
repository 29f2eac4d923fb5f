#include "Downcast.h"

#include <cstdlib>

#include "Exception.h"
#include "Log.h"
#include "Runtime.h"

namespace rt {

void failedDowncast(const NSObject* object, Class expected, const char* typeName)
{
    logLine("downcast of " + objectLabel(object) + " to " + (expected ? class_getName(expected) : typeName));
    std::abort();
}

} // namespace rt
