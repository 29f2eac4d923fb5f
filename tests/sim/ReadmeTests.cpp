#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CommandTable.h"
#include "Commands.h"

namespace {

namespace fs = std::filesystem;

std::string readme()
{
    std::ifstream file(fs::path(VELMORA_SOURCE_DIR) / "README.md");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The rows of the table that follows a "| FIRST |" header line, as their cells.
std::vector<std::vector<std::string>> tableAfter(const std::string& text, const std::string& first)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    bool inTable = false;
    for (std::string line; std::getline(lines, line);) {
        if (!inTable) {
            inTable = line.starts_with("| " + first + " |");
            continue;
        }
        if (!line.starts_with("|"))
            break;
        if (line.starts_with("|---"))
            continue;
        // A cell ends at a bar that is not written \|.
        std::vector<std::string> cells {""};
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '|' && line[i - 1] != '\\')
                cells.emplace_back();
            else
                cells.back() += line[i];
        }
        rows.push_back(cells);
    }
    return rows;
}

// The forms a README item of the first column stands for: itself, and for a
// family written "sheet clear|cancel" each member ("sheet clear", "sheet cancel").
std::vector<std::string> forms(std::string item)
{
    item = std::regex_replace(item, std::regex(R"(\\\|)"), "|");
    std::vector<std::string> all {item};
    std::smatch match;
    if (std::regex_match(item, match, std::regex(R"((\S+) ([a-z][a-z|-]*\|[a-z|-]+)(.*))"))) {
        std::istringstream members(match[2].str());
        for (std::string member; std::getline(members, member, '|');)
            all.push_back(match[1].str() + " " + member + match[3].str());
    }
    return all;
}

// Each command help lists has a row in the README's table of script commands,
// and each row there is a command help lists: a command added without its row,
// or a row left after its command went, fails here with its name.
TEST(Readme, TheTableOfScriptCommandsIsTheOneHelpLists)
{
    sim::script::CommandTable table;
    sim::script::addHomeScreenCommands(table);
    std::set<std::string> listed;
    sim::script::Answer help = table.run({"help"});
    for (const auto& entry : help["commands"])
        listed.insert(entry["command"].get<std::string>());

    std::set<std::string> documented;
    auto rows = tableAfter(readme(), "Command");
    ASSERT_FALSE(rows.empty()) << "README.md has a table headed | Command |";
    std::regex code("`([^`]+)`");
    for (const auto& row : rows) {
        for (std::sregex_iterator it(row[0].begin(), row[0].end(), code), end; it != end; ++it) {
            auto all = forms((*it)[1].str());
            bool known = false;
            for (const auto& form : all) {
                if (listed.count(form)) {
                    documented.insert(form);
                    known = true;
                }
            }
            EXPECT_TRUE(known) << "README.md's table of script commands has a row for `" << all[0]
                               << "`, which help does not list";
        }
    }
    for (const auto& command : listed)
        EXPECT_TRUE(documented.count(command))
            << "help lists `" << command << "`, which README.md's table of script commands lacks";
}

// The layout table names every folder of the repository, each folder of
// platform/ and of sim/ included.
TEST(Readme, TheLayoutTableNamesEveryFolder)
{
    auto rows = tableAfter(readme(), "Folder");
    ASSERT_FALSE(rows.empty()) << "README.md has a table headed | Folder |";
    std::string layout;
    for (const auto& row : rows)
        layout += row[0] + " " + row[1] + "\n";
    fs::path source(VELMORA_SOURCE_DIR);
    for (const auto& entry : fs::directory_iterator(source)) {
        std::string name = entry.path().filename();
        if (!entry.is_directory() || name.starts_with(".") || name.starts_with("build"))
            continue;
        EXPECT_NE(layout.find("`" + name + "/`"), std::string::npos) << name << "/";
        if (name != "platform" && name != "sim")
            continue;
        for (const auto& inner : fs::directory_iterator(entry.path())) {
            std::string innerName = inner.path().filename();
            if (!inner.is_directory())
                continue;
            // platform/'s frameworks are named alone, sim/'s folders by their path.
            std::string written = name == "platform" ? "`" + innerName + "`" : "`sim/" + innerName + "/`";
            EXPECT_NE(layout.find(written), std::string::npos) << name << "/" << innerName;
        }
    }
}

} // namespace
