#include "PackageDatabase.h"

#include <foundation/FileContents.h>
#include <foundation/SafeFileWrite.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>
#include <vector>

namespace sim {
namespace {

std::string readText(const std::filesystem::path& path)
{
    auto bytes = foundation::readRegularFile(path.string());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// As dpkg reads the file: a line of nothing but spaces and tabs ends a
// stanza as an empty one does.
bool isBlank(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

// The stanzas of a control or status file, each without its closing blank line.
std::vector<std::string> stanzas(const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line, current;
    while (std::getline(lines, line)) {
        if (isBlank(line)) {
            if (!current.empty())
                found.push_back(std::move(current));
            current.clear();
        } else
            current += line + "\n";
    }
    if (!current.empty())
        found.push_back(std::move(current));
    return found;
}

bool sameFieldName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Field names are matched without regard to case, as dpkg matches them.
std::string packageOf(const std::string& stanza)
{
    std::istringstream lines(stanza);
    for (std::string line; std::getline(lines, line);) {
        size_t colon = line.find(':');
        if (colon == std::string::npos || !sameFieldName(std::string_view(line).substr(0, colon), "Package"))
            continue;
        size_t start = line.find_first_not_of(" \t", colon + 1);
        size_t end = line.find_last_not_of(" \t");
        return start == std::string::npos ? std::string() : line.substr(start, end + 1 - start);
    }
    return {};
}

} // namespace

std::filesystem::path packageDatabase(const std::filesystem::path& deviceRoot)
{
    return deviceRoot / std::filesystem::path(packageDatabaseFolder).relative_path();
}

bool installPackageRecord(const std::filesystem::path& controlFile, const std::filesystem::path& deviceRoot)
{
    auto control = stanzas(readText(controlFile));
    std::string package = control.empty() ? std::string() : packageOf(control.front());
    if (package.empty())
        return false;
    std::filesystem::path folder = packageDatabase(deviceRoot);
    std::string root = deviceRoot.string();
    std::string admin = std::filesystem::path(packageDatabaseFolder).relative_path().string();
    // Made as the writes are, never through a link out of the root.
    for (const char* sub : {"info", "updates"})
        foundation::openFolderBelow(root, admin + "/" + sub, true);
    std::string status;
    for (auto& stanza : stanzas(readText(folder / "status"))) {
        if (packageOf(stanza) != package)
            status += stanza + "\n";
    }
    // dpkg keeps the status right after the package's name.
    std::string record = control.front();
    size_t afterName = record.find('\n') + 1;
    record.insert(afterName, "Status: install ok installed\n");
    status += record;
    // Two processes of one device may boot at once: each writes a temporary
    // of its own and renames it over the status.
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(status.data()), status.size());
    return foundation::writeFileBelow(root, admin + "/status", bytes);
}

} // namespace sim
