#pragma once

// Runs a script against a command table: each line that holds a command is
// answered with exactly one line of JSON, in order; blank and comment lines
// are not answered. A line that cannot be read (not UTF-8, too long, a quote
// left open) or a command that cannot be carried out answers
// {"error": ..., "line": N} and the run goes on. After each command that acts,
// the device settles (the host lets its run loop and clock move on) before
// the next line is read.

#include <functional>
#include <istream>
#include <ostream>

#include "CommandTable.h"

namespace sim::script {

struct ScriptResult {
    size_t commands {0};
    size_t errors {0};
};

class ScriptRunner {
public:
    using Settle = std::function<void()>;

    ScriptRunner(const CommandTable& table, Settle settle)
        : m_table(table)
        , m_settle(std::move(settle))
    {
    }

    ScriptResult run(std::istream& script, std::ostream& answers);

private:
    const CommandTable& m_table;
    Settle m_settle;
};

// One answer as its line: compact JSON, text that is not UTF-8 replaced.
std::string answerLine(const Answer&);

} // namespace sim::script
