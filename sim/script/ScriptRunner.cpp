/*
 * Runs a script and writes one JSON answer per command line. A line that cannot be read gets an
 * error answer without reaching the command table; blank and comment lines get none.
 */
#include "ScriptRunner.h"

#include "LineReader.h"
#include "ScriptLine.h"

namespace sim::script {

std::string answerLine(const Answer& answer)
{
    // The compact form keeps each answer on one line, and invalid UTF-8 is replaced where the
    // default handler would throw.
    return answer.dump(-1, ' ', false, Answer::error_handler_t::replace);
}

ScriptResult ScriptRunner::run(std::istream& script, std::ostream& answers)
{
    ScriptResult result;
    LineReader reader(script);
    while (auto line = reader.next()) {
        Answer answer;
        ScriptLine split;
        if (line->tooLong)
            split.error = "the line is longer than " + std::to_string(maximumLineBytes) + " bytes";
        else
            split = splitScriptLine(line->text);
        if (split.error.empty() && split.words.empty())
            continue;
        if (!split.error.empty()) {
            answer = error(split.error);
        } else {
            auto match = m_table.find(split.words);
            answer = m_table.run(split.words);
            // Settling comes before the answer is written, so whoever waits for the answer meets
            // the settled screen.
            if (match.command && match.command->effect == Effect::Acts && m_settle)
                m_settle();
        }
        ++result.commands;
        if (isError(answer)) {
            ++result.errors;
            answer["line"] = line->number;
        }
        answers << answerLine(answer) << '\n' << std::flush;
    }
    return result;
}

} // namespace sim::script
