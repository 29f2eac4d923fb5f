/*
 * Keeps headings and options in one list of rows, so the usage shows them in the order they were
 * added. Parsing goes through the arguments from left to right, looks each name up in that list,
 * cuts out its values and hands them to the row's handler. "--help" is not a stored row: parsing,
 * the list of names and the usage each supply it themselves.
 */
#include "OptionTable.h"

#include <algorithm>
#include <sstream>

namespace sim::cli {

namespace {

constexpr size_t usageWidth = 100;
constexpr size_t widestSignatureColumn = 28;

std::string signature(const Option& option)
{
    std::string text = option.name;
    for (const std::string& value : option.values)
        text += option.valueIsOptional ? " [" + value + "]" : " " + value;
    return text;
}

// The words of the text in lines of at most the width, each but the first
// indented by the column.
std::string wrapped(const std::string& text, size_t column, size_t width)
{
    std::istringstream words(text);
    std::string result;
    size_t length = column;
    for (std::string word; words >> word;) {
        // The length counts from the left edge, indent included. No break comes before the first
        // word of a line, so an overlong word gets a line to itself. At width 100, a line of 95
        // plus a space and five letters makes 101 and wraps.
        if (length > column && length + 1 + word.size() > width) {
            result += "\n" + std::string(column, ' ');
            length = column;
        } else if (length > column) {
            result += " ";
            ++length;
        }
        result += word;
        length += word.size();
    }
    return result;
}

} // namespace

OptionTable::OptionTable(std::string program)
    : m_program(std::move(program))
{
}

void OptionTable::addSynopsis(std::string line)
{
    m_synopses.push_back(std::move(line));
}

void OptionTable::addHeading(std::string heading)
{
    m_rows.push_back({std::nullopt, std::move(heading)});
}

void OptionTable::add(Option option)
{
    // A row without a handler is dropped, which lets parse call a found row's handler unchecked.
    if (option.handler)
        m_rows.push_back({std::move(option), {}});
}

const Option* OptionTable::find(const std::string& name) const
{
    // With duplicate names the first row wins. The pointer refers into m_rows, so adding a row can
    // invalidate it.
    for (const Row& row : m_rows) {
        if (row.option && row.option->name == name)
            return &*row.option;
    }
    return nullptr;
}

OptionTable::Result OptionTable::parse(const std::vector<std::string>& arguments) const
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h")
            return {std::nullopt, true};
        const Option* option = find(name);
        if (!option)
            return {"unknown option \"" + name + "\" (--help lists the options)"};
        size_t count = option->values.size();
        if (option->valueIsOptional && (i + 1 == arguments.size() || arguments[i + 1].starts_with('-')))
            count = 0;
        // The count is compared first, so the iterators after it cannot run past the end.
        if (arguments.size() - i - 1 < count
            || std::any_of(arguments.begin() + i + 1, arguments.begin() + i + 1 + count,
                [](const std::string& value) { return value.empty(); }))
            return {"usage: " + signature(*option)};
        std::vector<std::string> values(arguments.begin() + i + 1, arguments.begin() + i + 1 + count);
        i += count;
        // The first refusal ends the reading, but what earlier handlers stored stays.
        if (OptionError error = option->handler(values)) {
            std::string given = name;
            for (const std::string& value : values)
                given += " " + value;
            return {given + ": " + *error};
        }
    }
    return {};
}

std::vector<std::string> OptionTable::names() const
{
    std::vector<std::string> names;
    for (const Row& row : m_rows) {
        if (row.option)
            names.push_back(row.option->name);
    }
    names.push_back("--help");
    return names;
}

std::string OptionTable::usage() const
{
    std::string text;
    // Without a synopsis there is still one line with the program's name. Seven spaces match the
    // width of "usage: ".
    for (size_t i = 0; i < std::max<size_t>(m_synopses.size(), 1); ++i) {
        text += (i ? std::string(7, ' ') : std::string("usage: ")) + m_program;
        if (i < m_synopses.size())
            text += " " + m_synopses[i];
        text += "\n";
    }
    std::vector<Row> rows = m_rows;
    rows.push_back({Option {"--help", {}, "list the options (also -h)", {}}, {}});
    size_t column = 0;
    for (const Row& row : rows) {
        if (row.option)
            column = std::max(column, std::min(signature(*row.option).size(), widestSignatureColumn));
    }
    // Two columns of indent and at least two of gap. With the column at 32, a signature of 28
    // still fits beside its help; one of 29 pushes the help to the next line.
    column += 4;
    for (const Row& row : rows) {
        if (!row.option) {
            text += row.heading + "\n";
            continue;
        }
        std::string line = "  " + signature(*row.option);
        if (line.size() + 2 > column)
            line += "\n" + std::string(column, ' ');
        else
            line += std::string(column - line.size(), ' ');
        text += line + wrapped(row.option->help, column, usageWidth) + "\n";
    }
    return text;
}

} // namespace sim::cli
