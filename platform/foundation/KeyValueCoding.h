#pragma once

// Key-value reads on every object ("valueForKey:"): a getter named by the key
// when the object has one, otherwise the instance variable "_key" or "key".
// Scalars come back as numbers. An unknown key answers nil with a log line
// (the platform raises; a read by name must not take the process down).

#include <runtime/RefPtr.h>

class NSObject;

namespace foundation {

RefPtr<NSObject> valueForKey(const NSObject*, const char* key);

} // namespace foundation
