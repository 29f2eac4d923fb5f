#pragma once

// A binary property list built object by object, for lists that no writer
// makes: a dictionary (object 0) of the entries given, its keys (objects 1 to
// n, ASCII), then the entries' values as their raw objects (n + 1 to 2n),
// then any further objects, which the values may refer to by number. Object
// numbers, offsets and key lengths take one byte, so lists stay small.

#include <string>
#include <utility>
#include <vector>

inline std::string binaryDictionary(const std::vector<std::pair<std::string, std::string>>& entries,
    const std::vector<std::string>& more = {})
{
    size_t count = entries.size();
    std::vector<std::string> objects;
    std::string dictionary(1, char(0xD0 | count));
    for (size_t i = 0; i < count; ++i)
        dictionary += char(1 + i);
    for (size_t i = 0; i < count; ++i)
        dictionary += char(1 + count + i);
    objects.push_back(dictionary);
    for (auto& [key, value] : entries) {
        // From 15 characters the count follows the marker as a one-byte integer.
        objects.push_back(key.size() < 15 ? char(0x50 | key.size()) + key
                                          : std::string {char(0x5F), char(0x10), char(key.size())} + key);
    }
    for (auto& [key, value] : entries)
        objects.push_back(value);
    objects.insert(objects.end(), more.begin(), more.end());
    std::string out = "bplist00";
    std::vector<size_t> offsets;
    for (auto& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    size_t table = out.size();
    for (size_t offset : offsets)
        out += char(offset);
    std::string trailer(32, '\0');
    trailer[6] = 1; // offset size
    trailer[7] = 1; // reference size
    trailer[15] = char(objects.size());
    trailer[31] = char(table);
    return out + trailer;
}

// The raw objects of the values that a settings test puts in.
inline const std::string binaryTrue = "\x09";
inline const std::string binaryUID5 = "\x80\x05";
inline const std::string binaryLoneSurrogate = std::string("\x62\x00x\xD8\x00", 5);
