// velmora-sim: boots a simulated device process and shows what it does.

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <unistd.h>
#include <vector>

#include <foundation/Clock.h>
#include <foundation/DeviceRoot.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <runtime/MessageSend.h>

#include <LogRedirection.h>
#include <TLVelmoraSettings.h>

#include "CallHistoryTool.h"
#include "Commands.h"
#include "ContactsTool.h"
#include "Host.h"
#include "LogLines.h"
#include "PaneCommands.h"
#include "PreferencesApp.h"
#include "Rendering.h"
#include "ScriptRunner.h"
#include "ServeRun.h"
#include "SimulatorOptions.h"
#include "TerminalText.h"

namespace {

// On Linux /proc/self/exe links to the running program. For /work/build/bin/velmora-sim this gives
// /work/build/bin, and parse takes the folder above it, /work/build, as the home of device/ and
// lib/. When the link cannot be read, the current folder stands in.
std::filesystem::path executableDirectory()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : path.parent_path();
}

// What the plug-in's start-up left: the preferences file and its switches as
// the settings store reads them, and the end of the log.
void printStartUp(std::ostream& out)
{
    auto preferences = NSHomeDirectory()
                           ->appendingPathComponent("Library/Preferences")
                           ->appendingPathComponent(TLVelmoraPreferencesFileName);
    out << "preferences: " << preferences->utf8() << "\n";
    // Without the settings class the switches are left out, and just the path of the preferences
    // file is told.
    if (Class settingsClass = objc_getClass("TLVelmoraSettings")) {
        auto settings = msgSend<RefPtr<NSObject>>(settingsClass, "sharedSettings"_sel);
        for (SEL getter : {"isVelmoraEnabled"_sel, "isVelmoraOnLockScreen"_sel, "isVelmoraTapOnCall"_sel,
                 "isVelmoraFavoritesEnabled"_sel})
            out << "  " << sel_getName(getter) << ": " << (msgSend<BOOL>(settings, getter) ? "YES" : "NO")
                << "\n";
    }
    const char* log = velmora::velmoraLogPath;
    std::vector<std::string> lines = sim::readLogLines(log);
    // The words "the last 5" below repeat this number by hand, so the two have to change together.
    constexpr size_t shown = 5;
    out << "log: " << log << " (" << lines.size() << " lines" << (lines.size() > shown ? ", the last 5" : "")
        << ")\n";
    // With 12 lines this starts at index 7 and prints 5; with 3 it starts at 0. The comparison
    // comes first because the subtraction is unsigned and would wrap round for a short log.
    for (size_t i = lines.size() > shown ? lines.size() - shown : 0; i < lines.size(); ++i)
        out << "  " << lines[i] << "\n";
}

} // namespace

// A stream that appends to a file descriptor of this process: a pipe, a
// terminal or a file that the shell opened (never truncated).
std::ofstream streamOnDescriptor(int descriptor)
{
    // Opening the path gives the stream a descriptor of its own, so a later dup2 over standard
    // output does not redirect it. Append mode matters because a plain output stream would empty a
    // file that the shell had opened.
    return std::ofstream("/dev/fd/" + std::to_string(descriptor), std::ios::app);
}

// Each command a person makes is followed by the device settling: what is
// due runs, and the clock moves on far enough for the platform's animations
// and short delays to finish, as they would while the person looks.
constexpr std::chrono::milliseconds settleTime {500};

// Nothing, with the reason told, when the script cannot be read.
std::optional<std::ifstream> openScript(const std::string& path, std::ostream& console)
{
    std::error_code error;
    // Tested apart because on Linux opening a folder for reading can succeed, and just the reads
    // then fail. A path that does not exist is no folder either and falls through to the message
    // below.
    if (std::filesystem::is_directory(path, error)) {
        console << "velmora-sim: " << path << " is a folder, not a script" << std::endl;
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        console << "velmora-sim: cannot read the script " << path << std::endl;
        return std::nullopt;
    }
    return file;
}

// Fills the command table for the kind of host, lets the device come to rest, then reads the
// script to its end. Gives 1 when at least one command answered an error, otherwise 0, which main
// uses as the exit code.
int runScript(sim::HostKind kind, std::istream& script, std::ostream& answers)
{
    sim::script::CommandTable table;
    if (kind == sim::HostKind::SpringBoard)
        sim::script::addHomeScreenCommands(table);
    else {
        sim::script::addSettingsAppCommands(table);
        // The Settings app shows the pane before the first line is read.
        auto opened = sim::script::openSettingsPane();
        // A pane that does not open is reported but does not end the run: the pane commands are
        // still added and the script is still read.
        if (sim::script::isError(opened))
            std::cerr << "velmora-sim: " << opened["error"].get<std::string>() << std::endl;
        sim::script::addPaneCommands(table);
    }
    // Work that is already due runs first, at the present time; then the clock moves on by
    // settleTime.
    sim::script::ScriptRunner runner(table, [] {
        RunLoop::main().runUntilIdle();
        RunLoop::main().advanceClock(settleTime);
    });
    // Finishes what booting and opening the pane left due, so that the first command meets a
    // settled device. The clock is not moved here.
    RunLoop::main().runUntilIdle();
    return runner.run(script, answers).errors ? 1 : 0;
}

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) makes a write beyond it fail with EFBIG,
    // which the stores and writers handle, rather than kill the process.
    std::signal(SIGXFSZ, SIG_IGN);
    sim::SimulatorOptions options;
    std::filesystem::path build = executableDirectory().parent_path();
    options.host.deviceRoot = build / "device";
    options.host.buildLibraryDirectory = build / "lib";
    sim::SimulatorCommandLine commandLine = sim::parseSimulatorOptions({argv + 1, argv + argc}, options);
    if (commandLine.help) {
        std::cout << sim::simulatorUsage();
        return 0;
    }
    if (commandLine.error) {
        std::cerr << "velmora-sim: " << sim::cli::terminalText(*commandLine.error) << "\n"
                  << sim::simulatorUsage();
        return 2;
    }
    if (options.reset) {
        std::error_code error;
        std::filesystem::remove_all(options.host.deviceRoot, error);
    }

    // The plug-in takes standard error for its log; the simulator's own
    // complaints still go to the terminal.
    int consoleDescriptor = dup(STDERR_FILENO);
    std::ofstream console = streamOnDescriptor(consoleDescriptor);
    // A script's standard output holds its answers and nothing else: whatever
    // else writes there goes to standard error instead.
    bool scripted = !options.script.empty();
    std::ofstream answers;
    std::optional<std::ifstream> scriptFile;
    if (scripted && options.script != "-" && !(scriptFile = openScript(options.script, console)))
        return 2;
    if (scripted) {
        answers = streamOnDescriptor(dup(STDOUT_FILENO));
        dup2(STDERR_FILENO, STDOUT_FILENO);
        if (!options.host.virtualClockStart)
            options.host.virtualClockStart = foundation::now();
    }
    std::ostream& out = scripted ? static_cast<std::ostream&>(console) : std::cout;

    std::string error;
    if (options.rename) {
        if (!sim::renameContactInDevice(
                options.host.deviceRoot, options.rename->first, options.rename->second, &error)) {
            std::cerr << "velmora-sim: " << sim::cli::terminalText(error) << "\n";
            return 1;
        }
        std::cout << "renamed " << sim::cli::terminalText(options.rename->first) << " to "
                  << sim::cli::terminalText(options.rename->second) << "\n";
        return 0;
    }
    if (options.call) {
        if (!sim::addCallToDevice(options.host.deviceRoot, *options.call, &error)) {
            std::cerr << "velmora-sim: " << sim::cli::terminalText(error) << "\n";
            return 1;
        }
        std::cout << "added a call with " << sim::cli::terminalText(options.call->address) << " to "
                  << sim::cli::terminalText(options.host.deviceRoot.string()) << "\n";
        return 0;
    }
    auto host = sim::Host::boot(options.host, &error);
    if (!host) {
        std::cerr << "velmora-sim: " << sim::cli::terminalText(error) << "\n";
        return 1;
    }
    const device::DeviceDescription& device = host->device();
    using sim::cli::terminalText;
    out << "device root: " << terminalText(host->deviceRoot().string()) << "\n"
        << "device: " << device.name << " (" << device.model << ", iOS " << device.systemVersion << ", "
        << device.locale << ", " << device.timeZone << ", " << device.orientation << ")\n"
        << "host: " << host->processName() << " (" << host->bundleIdentifier() << "), pid " << getpid()
        << "\n"
        << "plug-ins loaded: " << host->plugins().size() << "\n";
    for (auto& plugin : host->plugins())
        out << "  " << plugin.name << " (" << plugin.devicePath << ")\n";

    if (host->kind() == sim::HostKind::SpringBoard)
        printStartUp(out);
    else
        sim::printPreferencePanes(out);
    out.flush();

    bool drawn = true;
    auto report = [&](const char* what, const std::string& path, const sim::Rendering& rendering) {
        if (rendering.written)
            out << what << ": " << terminalText(path) << "\n";
        else
            console << "velmora-sim: " << what << ": " << terminalText(rendering.dump) << std::endl;
        if (rendering.written && options.dump)
            out << rendering.dump << "\n";
        drawn = drawn && rendering.written;
    };
    if (!options.rowsPNG.empty())
        report("rows", options.rowsPNG, sim::renderHistoryRows(options.rowsPNG, options.rowLimit));
    if (!options.listPNG.empty())
        report("recent-calls list", options.listPNG, sim::renderRecentCallsList(options.listPNG));
    if (options.detailsRecord)
        report("call details", options.detailsPNG,
            sim::renderCallDetails(*options.detailsRecord, options.detailsPNG));

    if (scripted) {
        int status = runScript(host->kind(), scriptFile ? *scriptFile : std::cin, answers);
        return drawn ? status : 1;
    }
    if (options.serve) {
        sim::serve::ServeRun run {*options.serve, executableDirectory() / "velmora-sim",
            {"--root", host->deviceRoot().string()}, consoleDescriptor};
        run.settingsArguments.insert(
            run.settingsArguments.end(), options.deviceArguments.begin(), options.deviceArguments.end());
        run.settingsArguments.insert(run.settingsArguments.end(), {"--host", "preferences", "--script", "-"});
        int status = sim::serve::serveDevice(run, out, console);
        return drawn ? status : 1;
    }
    RunLoop::main().runFor(std::chrono::milliseconds(100));
    return drawn ? 0 : 1;
}
