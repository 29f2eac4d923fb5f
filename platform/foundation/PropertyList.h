#pragma once

// Property lists, in XML or binary form, as Foundation values: dictionaries,
// arrays, strings, numbers (booleans, integers and reals each keep their
// kind), dates and data. Parsing and writing are libplist's; this maps its
// nodes to objects and back. What a binary list holds that libplist cannot
// write again as it was reads as it is and has no written form
// (PropertyListValues.h): a "CF$UID" reference reads as a dictionary with that
// one key, as its XML form spells it, a set as an array, and a string with a
// lone surrogate keeps it, spelt as bytes that are not UTF-8.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <runtime/RefPtr.h>

class NSObject;

namespace PropertyList {

enum class Format { XML, Binary };

// Nil unless the bytes are one whole property list.
RefPtr<NSObject> parse(std::span<const uint8_t>);
RefPtr<NSObject> parse(std::string_view);
// Nothing when a value, however deep, has no property list form (NSNull, a
// key that is not a string, a string holding a NUL or bytes that are not
// UTF-8, a date libplist cannot hold, in XML a date with a fraction of a
// second, a UID or a set read from a binary list...): what is written reads
// back the same.
std::optional<std::vector<uint8_t>> serialize(const NSObject* root, Format);

// By device path. read() answers nil for a missing, unreadable or malformed
// file; write() answers false, logs why and, when atomic, leaves the old file
// alone. `written`, when given, receives the bytes written.
RefPtr<NSObject> read(const std::string& devicePath);
bool write(const NSObject* root, const std::string& devicePath, Format, bool atomically,
    std::vector<uint8_t>* written = nullptr);

} // namespace PropertyList
