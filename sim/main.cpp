// velmora-sim: boots a simulated device process and shows what it does.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <unistd.h>

#include <foundation/Clock.h>
#include <foundation/DeviceRoot.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <runtime/MessageSend.h>

#include <fstream>
#include <vector>

#include <LogRedirection.h>
#include <TLVelmoraSettings.h>

#include "CallHistoryTool.h"
#include "Commands.h"
#include "ContactsTool.h"
#include "DeviceOptions.h"
#include "Host.h"
#include "LogLines.h"
#include "PaneCommands.h"
#include "PreferencesApp.h"
#include "Rendering.h"
#include "ScriptRunner.h"

namespace {

struct Options {
    sim::HostOptions host;
    bool reset {false};
    // --add-call: records this call instead of booting.
    std::optional<callhistory::NewCall> call;
    std::vector<std::string> callOptions;
    // --rename-contact: renames this contact instead of booting.
    std::optional<std::pair<std::string, std::string>> rename;
    // --script: runs the commands of this file ("-": standard input) after booting.
    std::string script;
    std::string rowsPNG;
    std::string listPNG;
    size_t rowLimit {0};
    std::optional<size_t> detailsRecord;
    std::string detailsPNG;
    bool dump {false};
};

void printUsage(std::ostream& out)
{
    out << "usage: velmora-sim [--root DIR] [--host springboard|preferences] [--reset] [--no-telephony]\n"
           "                   [DEVICE OPTIONS] [--script FILE|-]\n"
           "  --root DIR    device root (default: the build folder's device/)\n"
           "  --host NAME   the process to boot: springboard (default) or preferences\n"
           "  --reset       lay the device root out afresh from the demo device\n"
           "  --no-telephony  boot without a telephony notification centre\n"
           "  --script FILE   run the commands of FILE (- for standard input, one per line) and answer\n"
           "                  each with one line of JSON on standard output; the command \"help\" lists "
           "them.\n"
           "                  Exits 1 when a command answered an error.\n"
           "device options (for this run; the root's device.plist stays as it is):\n"
           "  --model phone|ipod|ipad    the device family, with its model and screen\n"
           "  --system 7|8|VERSION       the system version (7: 7.1.2, 8: 8.4)\n"
           "  --locale LOCALE            e.g. en_US, de_DE\n"
           "  --time-zone ZONE           e.g. America/New_York, Europe/Berlin\n"
           "  --orientation NAME         portrait, portraitUpsideDown, landscapeLeft or landscapeRight\n"
           "                             (landscape: landscapeRight)\n"
           "  --passcode DIGITS          the device's passcode, 4 to 16 digits (without: none)\n"
           "  --call-seconds S           how long a call placed from the home screen lasts (5)\n"
           "  --clock-start TIME         a virtual clock from TIME, in UTC: 2026-03-01T09:30:00Z (a script\n"
           "                             run has a virtual clock from the current time without it)\n"
           "       velmora-sim [--root DIR] --add-call NUMBER [--incoming|--outgoing|--missed]\n"
           "                   [--facetime-video|--facetime-audio] [--duration S]\n"
           "  --add-call NUMBER  record a call in the device's history (incoming, 60 s, by default)\n"
           "       velmora-sim [--root DIR] --rename-contact NAME NEWNAME\n"
           "  --rename-contact   rename a contact of the address book and save it, as the Contacts app\n"
           "                     would while the home screen runs in another process\n"
           "  --render-rows FILE       draw one row per record of the call history into a PNG\n"
           "  --rows N                 draw at most the N newest rows\n"
           "  --render-list FILE       draw the recent-calls screen (header and rows) into a PNG\n"
           "  --render-details N FILE  draw the call-details header of record N (0 = newest) into a PNG\n"
           "  --dump                   print the view tree of what was drawn\n";
}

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
    if (Class settingsClass = objc_getClass("TLVelmoraSettings")) {
        auto settings = msgSend<RefPtr<NSObject>>(settingsClass, "sharedSettings"_sel);
        for (SEL getter : {"isVelmoraEnabled"_sel, "isVelmoraOnLockScreen"_sel, "isVelmoraTapOnCall"_sel,
                 "isVelmoraFavoritesEnabled"_sel})
            out << "  " << sel_getName(getter) << ": " << (msgSend<BOOL>(settings, getter) ? "YES" : "NO")
                << "\n";
    }
    const char* log = velmora::velmoraLogPath;
    std::vector<std::string> lines = sim::readLogLines(log);
    constexpr size_t shown = 5;
    out << "log: " << log << " (" << lines.size() << " lines" << (lines.size() > shown ? ", the last 5" : "")
        << ")\n";
    for (size_t i = lines.size() > shown ? lines.size() - shown : 0; i < lines.size(); ++i)
        out << "  " << lines[i] << "\n";
}

// Exit code 2 and a message for bad arguments.
bool parse(int argc, char** argv, Options& options)
{
    std::filesystem::path build = executableDirectory().parent_path();
    options.host.deviceRoot = build / "device";
    options.host.buildLibraryDirectory = build / "lib";
    using DeviceSetter = bool (*)(sim::DeviceOptions&, std::string_view);
    const std::pair<const char*, DeviceSetter> deviceOptions[] {
        {"--model", sim::setDeviceFamily},
        {"--system", sim::setSystemVersion},
        {"--locale", sim::setLocale},
        {"--time-zone", sim::setTimeZone},
        {"--orientation", sim::setOrientation},
        {"--passcode", sim::setPasscode},
        {"--call-seconds", sim::setCallSeconds},
    };
    std::string address;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (argument == "--root") {
            const char* root = value();
            if (!root || !*root)
                return false;
            options.host.deviceRoot = root;
        } else if (argument == "--host") {
            const char* name = value();
            if (name && !std::strcmp(name, "springboard"))
                options.host.kind = sim::HostKind::SpringBoard;
            else if (name && !std::strcmp(name, "preferences"))
                options.host.kind = sim::HostKind::Preferences;
            else
                return false;
        } else if (argument == "--no-telephony") {
            options.host.telephonyAvailable = false;
        } else if (argument == "--rename-contact") {
            const char* name = value();
            const char* newName = name ? value() : nullptr;
            if (!newName || !*name || !*newName)
                return false;
            options.rename = std::make_pair(std::string(name), std::string(newName));
        } else if (argument == "--add-call") {
            const char* number = value();
            if (!number || !*number)
                return false;
            address = number;
        } else if (argument == "--incoming" || argument == "--outgoing" || argument == "--missed"
            || argument == "--facetime-video" || argument == "--facetime-audio") {
            options.callOptions.push_back(argument);
        } else if (argument == "--duration") {
            const char* seconds = value();
            if (!seconds)
                return false;
            options.callOptions.insert(options.callOptions.end(), {argument, seconds});
        } else if (argument == "--script") {
            const char* path = value();
            if (!path || !*path)
                return false;
            options.script = path;
        } else if (argument == "--clock-start") {
            const char* time = value();
            options.host.virtualClockStart = time ? sim::parseClockStart(time) : std::nullopt;
            if (!options.host.virtualClockStart)
                return false;
        } else if (auto device = std::find_if(std::begin(deviceOptions), std::end(deviceOptions),
                       [&](auto& option) { return argument == option.first; });
                   device != std::end(deviceOptions)) {
            const char* setting = value();
            if (!setting || !device->second(options.host.device, setting))
                return false;
        } else if (argument == "--render-rows") {
            const char* path = value();
            if (!path || !*path)
                return false;
            options.rowsPNG = path;
        } else if (argument == "--render-list") {
            const char* path = value();
            if (!path || !*path)
                return false;
            options.listPNG = path;
        } else if (argument == "--rows") {
            const char* count = value();
            char* end = nullptr;
            unsigned long limit = count ? std::strtoul(count, &end, 10) : 0;
            if (!count || !*count || *end || !limit)
                return false;
            options.rowLimit = limit;
        } else if (argument == "--render-details") {
            const char* index = value();
            const char* path = value();
            char* end = nullptr;
            unsigned long record = index ? std::strtoul(index, &end, 10) : 0;
            if (!index || !*index || *end || !path || !*path)
                return false;
            options.detailsRecord = record;
            options.detailsPNG = path;
        } else if (argument == "--dump") {
            options.dump = true;
        } else if (argument == "--reset") {
            options.reset = true;
        } else {
            return false;
        }
    }
    if (options.rename)
        return address.empty() && options.callOptions.empty() && options.script.empty();
    if (address.empty())
        return options.callOptions.empty();
    callhistory::NewCall call;
    if (!sim::parseCall(address, options.callOptions, call).empty())
        return false;
    call.date = foundation::now();
    options.call = call;
    return options.script.empty();
}

} // namespace

// A stream that appends to a file descriptor of this process: a pipe, a
// terminal or a file that the shell opened (never truncated).
std::ofstream streamOnDescriptor(int descriptor)
{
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

int runScript(sim::HostKind kind, std::istream& script, std::ostream& answers)
{
    sim::script::CommandTable table;
    if (kind == sim::HostKind::SpringBoard)
        sim::script::addHomeScreenCommands(table);
    else {
        sim::script::addSettingsAppCommands(table);
        // The Settings app shows the pane before the first line is read.
        auto opened = sim::script::openSettingsPane();
        if (sim::script::isError(opened))
            std::cerr << "velmora-sim: " << opened["error"].get<std::string>() << std::endl;
        sim::script::addPaneCommands(table);
    }
    sim::script::ScriptRunner runner(table, [] {
        RunLoop::main().runUntilIdle();
        RunLoop::main().advanceClock(settleTime);
    });
    RunLoop::main().runUntilIdle();
    return runner.run(script, answers).errors ? 1 : 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        printUsage(std::cout);
        return 0;
    }
    Options options;
    if (!parse(argc, argv, options)) {
        printUsage(std::cerr);
        return 2;
    }
    if (options.reset) {
        std::error_code error;
        std::filesystem::remove_all(options.host.deviceRoot, error);
    }

    // The plug-in takes standard error for its log; the simulator's own
    // complaints still go to the terminal.
    std::ofstream console = streamOnDescriptor(dup(STDERR_FILENO));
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
            std::cerr << "velmora-sim: " << error << "\n";
            return 1;
        }
        std::cout << "renamed " << options.rename->first << " to " << options.rename->second << "\n";
        return 0;
    }
    if (options.call) {
        if (!sim::addCallToDevice(options.host.deviceRoot, *options.call, &error)) {
            std::cerr << "velmora-sim: " << error << "\n";
            return 1;
        }
        std::cout << "added a call with " << options.call->address << " to "
                  << options.host.deviceRoot.string() << "\n";
        return 0;
    }
    auto host = sim::Host::boot(options.host, &error);
    if (!host) {
        std::cerr << "velmora-sim: " << error << "\n";
        return 1;
    }
    const device::DeviceDescription& device = host->device();
    out << "device root: " << host->deviceRoot().string() << "\n"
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
            out << what << ": " << path << "\n";
        else
            console << "velmora-sim: " << what << ": " << rendering.dump << std::endl;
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
    RunLoop::main().runFor(std::chrono::milliseconds(100));
    return drawn ? 0 : 1;
}
