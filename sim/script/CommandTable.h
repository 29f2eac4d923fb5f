#pragma once

// The commands a script can give, as a table of rows: a name (one word, or
// two for a family such as "sheet clear"), the arguments it takes, one line
// of help, and the handler. The table checks the number of arguments before a
// handler runs, so a handler only reads the words it was promised; handlers
// answer with a JSON object, {"error": ...} when the command cannot be carried
// out. A later capability adds its commands by adding rows.
//
//     table.add({"tap", "ROW", "tap a row of the list", 1, 1, Effect::Acts,
//         [](const Arguments& arguments) { ... return ok(); }});

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace sim::script {

using Answer = nlohmann::ordered_json;

Answer ok();
Answer error(std::string message);
// ok when nothing went wrong, else the error that says why (a gesture's answer).
Answer okUnless(std::string why);
bool isError(const Answer&);

// The words after the command's name.
class Arguments {
public:
    explicit Arguments(std::vector<std::string> words)
        : m_words(std::move(words))
    {
    }

    size_t count() const { return m_words.size(); }
    const std::string& text(size_t index) const { return m_words.at(index); }
    const std::vector<std::string>& words() const { return m_words; }
    // A whole number from 0 to 1,000,000, as rows and indices are.
    std::optional<long> index(size_t) const;
    // A finite number.
    std::optional<double> number(size_t) const;
    // The position of the word among the choices.
    std::optional<size_t> choice(size_t, std::initializer_list<const char*> choices) const;

private:
    std::vector<std::string> m_words;
};

enum class Effect {
    Acts, // a person's action: the device settles after it
    Reads, // looks only: nothing moves, not even the clock
    MovesClock, // moves the clock itself, exactly as far as asked
};

struct Command {
    using Handler = std::function<Answer(const Arguments&)>;

    std::string name;
    std::string usage; // the arguments, as help shows them
    std::string help;
    size_t minimumArguments {0};
    size_t maximumArguments {0};
    Effect effect {Effect::Acts};
    Handler handler;
};

inline constexpr size_t anyNumberOfArguments = SIZE_MAX;

class CommandTable {
public:
    // Starts with the "help" row, which lists the table.
    CommandTable();
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;

    // A row whose name is already there replaces it; a row without a handler is left out.
    void add(Command);
    const std::vector<Command>& commands() const { return m_commands; }

    struct Match {
        const Command* command {nullptr};
        std::vector<std::string> arguments;
    };
    // The row named by the first two words, else by the first; no command
    // when neither names one.
    Match find(const std::vector<std::string>& words) const;

    // Runs the words as a command: an unknown name or a wrong number of
    // arguments answers an error and runs nothing.
    Answer run(const std::vector<std::string>& words) const;

private:
    std::vector<Command> m_commands;
};

} // namespace sim::script
