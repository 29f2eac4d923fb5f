#pragma once

// Key-value reads and writes on every object ("valueForKey:",
// "setValue:forKey:"), searched as the platform searches: a read tries the
// getters getKey, key, isKey and _key, then the instance variables _key,
// _isKey, key and isKey; a write tries setKey: and _setKey:, then the same
// variables. Scalars are boxed as numbers and unboxed from them. A key that
// none of these names is sent on to valueForUndefinedKey: or
// setValue:forUndefinedKey:, which raise NSUnknownKeyException ("... this
// class is not key value coding-compliant for the key ...") unless the class
// answers them itself. nil written to a scalar goes to setNilValueForKey:,
// which raises as well.

#include <runtime/RefPtr.h>

class NSObject;

namespace foundation {

RefPtr<NSObject> valueForKey(const NSObject*, const char* key);
void setValueForKey(NSObject*, NSObject* value, const char* key);

} // namespace foundation
