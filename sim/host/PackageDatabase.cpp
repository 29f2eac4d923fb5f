/*
 * Records a package as installed in the device's dpkg status file. The first stanza of the control
 * file names the package; the status file is then read whole, loses its stanzas of that name,
 * gains the new record at the end and is replaced by rename.
 */
#include "PackageDatabase.h"

#include <foundation/FileContents.h>

#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace sim {
namespace {

std::string readText(const std::filesystem::path& path)
{
    auto bytes = foundation::readRegularFile(path.string());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The stanzas of a control or status file, each without its closing blank line.
std::vector<std::string> stanzas(const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line, current;
    while (std::getline(lines, line)) {
        // Blank lines in a row add no empty stanzas, since nothing has been gathered between them.
        if (line.empty()) {
            if (!current.empty())
                found.push_back(std::move(current));
            // A moved-from string has unspecified contents, so it is emptied before it is used
            // again.
            current.clear();
        } else
            current += line + "\n";
    }
    if (!current.empty())
        found.push_back(std::move(current));
    return found;
}

std::string packageOf(const std::string& stanza)
{
    std::istringstream lines(stanza);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Package:", 0) == 0) {
            // 8 is the length of "Package:"; the search skips the spaces after it, so "Package:
            // foo" gives "foo".
            size_t start = line.find_first_not_of(' ', 8);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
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
    std::error_code error;
    std::filesystem::create_directories(folder / "info", error);
    std::filesystem::create_directories(folder / "updates", error);
    std::string status;
    for (auto& stanza : stanzas(readText(folder / "status"))) {
        // The added newline restores the blank line that stanzas() took off and that keeps this
        // record apart from the next.
        if (packageOf(stanza) != package)
            status += stanza + "\n";
    }
    // dpkg keeps the status right after the package's name.
    std::string record = control.front();
    // stanzas() ends each line with a newline, so the search finds one.
    size_t afterName = record.find('\n') + 1;
    record.insert(afterName, "Status: install ok installed\n");
    status += record;
    // Two processes of one device may boot at once.
    std::filesystem::path temporary = folder / ("status.installing." + std::to_string(getpid()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(status.data(), std::streamsize(status.size()));
        if (!out.flush())
            return false;
    }
    // The temporary file lies in the same folder, so the rename replaces the old list in one step
    // and a reader never meets a half-written one.
    std::filesystem::rename(temporary, folder / "status", error);
    if (!error)
        return true;
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
}

} // namespace sim
