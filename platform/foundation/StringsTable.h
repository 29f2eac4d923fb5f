#pragma once

// A localized strings table: the platform's ".strings" text form
// ("key" = "value"; with C comments and backslash escapes, in UTF-8 or in
// UTF-16 with a byte-order mark), or a property list (XML or binary) whose
// root is a dictionary of strings.

#include <cstdint>
#include <span>
#include <string>

#include <runtime/RefPtr.h>

class NSDictionary;

namespace foundation {

// Nil unless the bytes are one whole table; entries whose value is not a
// string are left out of a property-list table.
RefPtr<NSDictionary> parseStringsTable(std::span<const uint8_t>);
// By device path; nil for a missing or malformed file.
RefPtr<NSDictionary> readStringsTable(const std::string& devicePath);

} // namespace foundation
