#pragma once

// libplist 2.2 finds a dictionary's keys by a linear search, so building or
// parsing an XML dictionary of n keys costs n^2 (a preferences file of
// 320,000 keys took tens of seconds), while arrays cost n. The XML form is
// therefore handed to libplist with every dictionary spelled as an array of
// keys and values (<dict> as <array>, <key> as <string>), and the kind of
// each element is kept aside in document order, which is the order in which
// the parsed nodes are visited. Writing does the reverse on libplist's
// output. Only element names change; text, entities and layout stay as
// libplist reads and writes them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PropertyList {

enum class Element : uint8_t { Dictionary, Key, Other };

struct ArrayShapedXML {
    std::string text;
    std::vector<Element> elements; // one per value element, in document order
};

// Nothing when elements nest deeper than `depthLimit` (counting <plist>), so
// that deep input never reaches libplist's recursion.
std::optional<ArrayShapedXML> dictionariesAsArrays(std::string_view xml, size_t depthLimit);
// libplist's XML output of a tree whose dictionaries were written as arrays,
// with `elements` saying which; nothing if they do not fit the text.
std::optional<std::string> arraysAsDictionaries(std::string_view xml, const std::vector<Element>& elements);

} // namespace PropertyList
