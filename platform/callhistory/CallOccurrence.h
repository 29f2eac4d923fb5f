#pragma once

// A stored call's own occurrence, as its record's callOccurrences holds it:
// the stored values, plain, and the occurrence dictionary (the keys of
// CallOccurrenceKeys.h) made from them only when an array that holds it is
// read (NSArrayDeferredElement.h). Most occurrences are never read one by
// one: a merge of records' lists asks them for their unique ids
// (valueForKey:), which they tell without the dictionary, and moves them
// whole (addObjectsFromArray:).

#include <foundation/NSArrayDeferredElement.h>

#include <cstdint>

#include "CallUniqueId.h"

namespace callhistory {

struct OccurrenceValues {
    CallUniqueId uniqueId;
    double date {0}; // seconds since 2001-01-01
    double duration {0};
    int64_t dataUsage {0};
    uint32_t callStatus {0};
    uint32_t callType {0};
};

Ref<NSArrayDeferredElement> makeOccurrence(OccurrenceValues);

} // namespace callhistory
