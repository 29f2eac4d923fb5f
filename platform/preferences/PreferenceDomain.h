#pragma once

// Preference domains as the Preferences framework stores them: the domain
// "com.example.x" is the property list "Library/Preferences/com.example.x.plist"
// in the user's home, a dictionary of values by key. Storing a value reads
// the whole file, sets the key, and writes it back in binary form,
// atomically, so that a reader (or a process killed mid-write) sees the old
// file or the new one, never a part. A domain name that could leave the
// preferences folder ("", "..", anything with a "/") names no file.

#include <runtime/RefPtr.h>

#include <string_view>

class NSObject;
class NSString;

namespace preferences {

// Nil when the name is not a usable domain.
RefPtr<NSString> domainPath(std::string_view domain);
// Nil when the file, the key or the domain is missing.
RefPtr<NSObject> readValue(std::string_view domain, std::string_view key);
// False when nothing was written. A file that is not a dictionary is
// replaced by one that holds the key alone; what it held is first copied
// beside it, as "<file>.unreadable" (or "-1", "-2"... when that is taken), and
// nothing is written when the copy cannot be made.
bool writeValue(std::string_view domain, std::string_view key, NSObject* value);

} // namespace preferences
