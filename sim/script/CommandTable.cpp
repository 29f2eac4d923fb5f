/*
 * Finds the command that a list of words names, checks how many arguments follow, and runs its
 * handler. Handlers read their words through Arguments, whose conversions give nothing for a word
 * that does not fit, and they reply with an Answer. An unknown command or a wrong count gets an
 * answer with an "error" key, made by the same helpers that the handlers use.
 */
#include "CommandTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sim::script {

Answer ok()
{
    return Answer {{"ok", true}};
}

Answer error(std::string message)
{
    return Answer {{"error", std::move(message)}};
}

// Suits steps that return a reason as text: an empty string means that the step succeeded.
Answer okUnless(std::string why)
{
    return why.empty() ? ok() : error(std::move(why));
}

bool isError(const Answer& answer)
{
    // An answer that is not an object, such as the null for a missing card, is not an error.
    return answer.is_object() && answer.contains("error");
}

std::optional<long> Arguments::index(size_t position) const
{
    const std::string& word = text(position);
    long value = 0;
    auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up, so "12x" is refused although it begins with a number. The
    // range is 0 to 1000000, both included, which lets callers cast the result to size_t.
    if (problem != std::errc() || end != word.data() + word.size() || value < 0 || value > 1'000'000)
        return std::nullopt;
    return value;
}

std::optional<double> Arguments::number(size_t position) const
{
    const std::string& word = text(position);
    double value = 0;
    auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars also accepts "inf" and "nan", which isfinite() then refuses; "1e3" gives 1000.
    if (problem != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<size_t> Arguments::choice(size_t position, std::initializer_list<const char*> choices) const
{
    size_t index = 0;
    for (const char* choice : choices) {
        if (text(position) == choice)
            return index;
        ++index;
    }
    return std::nullopt;
}

void CommandTable::add(Command command)
{
    // A command without a handler is dropped, so run() can call the handler it finds without a
    // test.
    if (!command.handler)
        return;
    auto same = std::find_if(
        m_commands.begin(), m_commands.end(), [&](const Command& row) { return row.name == command.name; });
    // A repeated name replaces the earlier command in its place, so names stay unique and the
    // order in help is kept.
    if (same != m_commands.end())
        *same = std::move(command);
    else
        m_commands.push_back(std::move(command));
}

CommandTable::Match CommandTable::find(const std::vector<std::string>& words) const
{
    // The pointer leads into m_commands and holds only until a command is added.
    auto named = [&](const std::string& name) -> const Command* {
        auto row = std::find_if(m_commands.begin(), m_commands.end(),
            [&](const Command& command) { return command.name == name; });
        return row == m_commands.end() ? nullptr : &*row;
    };
    // Two words are tried before one, so "card action phoneNumbers 1" finds "card action" and
    // leaves two arguments.
    if (words.size() >= 2) {
        if (const Command* command = named(words[0] + " " + words[1]))
            return {command, {words.begin() + 2, words.end()}};
    }
    if (!words.empty()) {
        if (const Command* command = named(words[0]))
            return {command, {words.begin() + 1, words.end()}};
    }
    return {};
}

namespace {

std::string signature(const Command& command)
{
    return command.usage.empty() ? command.name : command.name + " " + command.usage;
}

// A family's members when the first word names a family only ("sheet").
std::vector<std::string> familyMembers(const std::vector<Command>& commands, const std::string& word)
{
    std::vector<std::string> members;
    for (const Command& command : commands) {
        // The space belongs to the prefix, so "card" does not match a name like "cards".
        if (command.name.starts_with(word + " "))
            members.push_back(command.name.substr(word.size() + 1));
    }
    return members;
}

} // namespace

Answer CommandTable::run(const std::vector<std::string>& words) const
{
    if (words.empty())
        return error("no command");
    Match match = find(words);
    if (!match.command) {
        // A first word that only begins longer names gets their endings as usage, such as "usage:
        // sheet a|b" for "sheet a" and "sheet b".
        std::vector<std::string> members = familyMembers(m_commands, words[0]);
        if (members.empty())
            return error("unknown command \"" + words[0] + "\" (help lists the commands)");
        std::string list;
        for (const std::string& member : members)
            list += (list.empty() ? "" : "|") + member;
        return error("usage: " + words[0] + " " + list);
    }
    const Command& command = *match.command;
    size_t count = match.arguments.size();
    // Both limits are allowed counts: with 2 and 3, one argument or four give the usage.
    if (count < command.minimumArguments || count > command.maximumArguments)
        return error("usage: " + signature(command));
    return command.handler(Arguments(std::move(match.arguments)));
}

CommandTable::CommandTable()
{
    // The handler reads the list when it runs, so commands added later are included. It holds
    // this, which ties it to the table object it was made in.
    add({"help", "", "list the commands", 0, 0, Effect::Reads, [this](const Arguments&) {
             Answer commands = Answer::array();
             for (const Command& command : m_commands)
                 commands.push_back({{"command", signature(command)}, {"help", command.help}});
             return Answer {{"commands", std::move(commands)}};
         }});
}

} // namespace sim::script
