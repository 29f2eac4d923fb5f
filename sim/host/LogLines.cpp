/*
 * Splits a device file into lines; an unreadable file gives an empty list, and a last line without
 * a newline still counts.
 */
#include "LogLines.h"

#include <foundation/FileContents.h>

#include <sstream>

namespace sim {

std::vector<std::string> readLogLines(const std::string& devicePath)
{
    auto contents = foundation::readFileContents(devicePath);
    std::vector<std::string> lines;
    if (!contents)
        return lines;
    std::istringstream text(std::string(contents->begin(), contents->end()));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

} // namespace sim
