#pragma once

// One line of a simulator script, split into words. Words are separated by
// spaces or tabs; a double-quoted stretch belongs to the word it stands in,
// spaces included ("Call me back" is one word); inside quotes a backslash
// makes the quote or backslash after it plain text. A # at the start of a word begins a
// comment that runs to the end of the line. A line holds UTF-8 text; a
// trailing carriage return is ignored, so scripts written on any system read
// the same.

#include <string>
#include <string_view>
#include <vector>

namespace sim::script {

struct ScriptLine {
    std::vector<std::string> words; // empty for a blank or comment line
    std::string error; // why the line cannot be read; empty when it can
};

ScriptLine splitScriptLine(std::string_view);

} // namespace sim::script
