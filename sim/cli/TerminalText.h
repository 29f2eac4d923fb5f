#pragma once

// What a person typed, shown back on a terminal: control characters (which
// could move the cursor, recolour or retitle the terminal, or ring it) and
// bytes that are not UTF-8 are written as \xNN, and a backslash as \\, so the
// line shows exactly what was given and does nothing else. Other text stays.

#include <string>
#include <string_view>

namespace sim::cli {

std::string terminalText(std::string_view);

} // namespace sim::cli
