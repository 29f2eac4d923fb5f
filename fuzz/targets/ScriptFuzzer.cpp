// The simulator's script language: lines read from any bytes, split into
// words, matched against the command tables of both hosts and checked for
// their number of arguments, and answered as JSON lines. No device runs: the
// handlers of the table are replaced by one that reads every argument as the
// real handlers do (index, number, choice), since a device booted per input
// would run a few inputs a second, and handlers such as "screenshot FILE"
// write where the script says.

#include <CommandTable.h>
#include <Commands.h>
#include <LineReader.h>
#include <PaneCommands.h>
#include <ScriptLine.h>
#include <ScriptRunner.h>

#include <cstdlib>
#include <sstream>

#include "FuzzDevice.h"

namespace {

sim::script::Answer readEveryArgument(const sim::script::Arguments& arguments)
{
    for (size_t i = 0; i < arguments.count(); ++i) {
        arguments.index(i);
        arguments.number(i);
        arguments.choice(i, {"on", "off"});
    }
    auto answer = sim::script::ok();
    answer["words"] = arguments.words();
    return answer;
}

// The rows of a host's table with the harmless handler.
void copyRows(const sim::script::CommandTable& from, sim::script::CommandTable& to)
{
    for (const auto& command : from.commands()) {
        if (command.name == "help")
            continue;
        auto row = command;
        row.handler = readEveryArgument;
        to.add(std::move(row));
    }
}

struct Tables {
    sim::script::CommandTable homeScreen;
    sim::script::CommandTable settingsApp;
    Tables()
    {
        sim::script::CommandTable real;
        sim::script::addHomeScreenCommands(real);
        copyRows(real, homeScreen);
        sim::script::CommandTable realSettings;
        sim::script::addSettingsAppCommands(realSettings);
        sim::script::addPaneCommands(realSettings);
        copyRows(realSettings, settingsApp);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FuzzDevice::shared();
    static Tables* tables = new Tables;
    if (size == 0)
        return 0;
    std::string script(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto& table = data[0] & 1 ? tables->settingsApp : tables->homeScreen;

    std::istringstream input(script);
    std::ostringstream answers;
    sim::script::ScriptRunner runner(table, [] {});
    auto result = runner.run(input, answers);
    // One answer a command, one JSON line each.
    std::istringstream lines(answers.str());
    size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        if (!sim::script::Answer::accept(line))
            std::abort();
    }
    if (count < result.commands)
        std::abort();

    // A short line limit, to reach the skipping of long lines.
    std::istringstream again(script);
    sim::script::LineReader reader(again, 16);
    while (auto line = reader.next())
        sim::script::splitScriptLine(line->text);
    return 0;
}
