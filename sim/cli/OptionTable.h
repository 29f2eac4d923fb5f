#pragma once

// A program's command-line options as a table of rows, in the manner of the
// script's command table: a name ("--model"), the values it takes as usage
// shows them, one line of help, and a handler that keeps what it was given or
// answers why it cannot. The table reads the arguments in order and checks that
// each option has its values before its handler runs; usage and --help are
// written from the rows, and every error names the option that caused it.
//
//     table.add({"--rows", {"N"}, "draw at most the N newest rows",
//         [&](const std::vector<std::string>& values) -> OptionError { ... }});

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim::cli {

// Why an option's values were refused; nothing when they were taken.
using OptionError = std::optional<std::string>;

struct Option {
    using Handler = std::function<OptionError(const std::vector<std::string>& values)>;

    std::string name;
    std::vector<std::string> values; // one word per value, as usage shows it
    std::string help;
    Handler handler;
    // The one value may be left out: the next argument is taken only when it
    // does not begin with "-" (usage shows "[VALUE]"); the handler then gets none.
    bool valueIsOptional {false};
};

class OptionTable {
public:
    // --help (also -h) is always there, listed last.
    explicit OptionTable(std::string program);
    OptionTable(const OptionTable&) = delete;
    OptionTable& operator=(const OptionTable&) = delete;

    // A way to call the program, after its name, for the top of the usage.
    void addSynopsis(std::string);
    // The rows added after it are listed under this heading.
    void addHeading(std::string);
    void add(Option);

    struct Result {
        OptionError error; // names the option at fault
        bool help {false}; // --help was given: nothing else was read
    };
    // Runs each option's handler in the order given. A value is the next
    // argument whatever it looks like, but never an empty one.
    Result parse(const std::vector<std::string>& arguments) const;

    std::string usage() const;
    // The options' names in the order of the table, --help last.
    std::vector<std::string> names() const;

private:
    struct Row {
        std::optional<Option> option; // none: a heading
        std::string heading;
    };
    const Option* find(const std::string& name) const;

    std::string m_program;
    std::vector<std::string> m_synopses;
    std::vector<Row> m_rows;
};

} // namespace sim::cli
