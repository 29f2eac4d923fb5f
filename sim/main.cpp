// velmora-sim: boots a simulated device process and shows what it does.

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
#include "Host.h"
#include "LogLines.h"
#include "Rendering.h"

namespace {

struct Options {
    sim::HostOptions host;
    bool reset {false};
    // --add-call: records this call instead of booting.
    std::optional<callhistory::NewCall> call;
    bool callDetails {false};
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
           "  --root DIR    device root (default: the build folder's device/)\n"
           "  --host NAME   the process to boot: springboard (default) or preferences\n"
           "  --reset       lay the device root out afresh from the demo device\n"
           "  --no-telephony  boot without a telephony notification centre\n"
           "       velmora-sim [--root DIR] --add-call NUMBER [--incoming|--outgoing|--missed]\n"
           "                   [--facetime-video|--facetime-audio] [--duration S]\n"
           "  --add-call NUMBER  record a call in the device's history (incoming, 60 s, by default)\n"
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
void printStartUp()
{
    auto preferences = NSHomeDirectory()
                           ->appendingPathComponent("Library/Preferences")
                           ->appendingPathComponent(TLVelmoraPreferencesFileName);
    std::cout << "preferences: " << preferences->utf8() << "\n";
    if (Class settingsClass = objc_getClass("TLVelmoraSettings")) {
        auto settings = msgSend<RefPtr<NSObject>>(settingsClass, "sharedSettings"_sel);
        for (SEL getter : {"isVelmoraEnabled"_sel, "isVelmoraOnLockScreen"_sel, "isVelmoraTapOnCall"_sel,
                 "isVelmoraFavoritesEnabled"_sel})
            std::cout << "  " << sel_getName(getter) << ": "
                      << (msgSend<BOOL>(settings, getter) ? "YES" : "NO") << "\n";
    }
    const char* log = velmora::velmoraLogPath;
    std::vector<std::string> lines = sim::readLogLines(log);
    constexpr size_t shown = 5;
    std::cout << "log: " << log << " (" << lines.size() << " lines"
              << (lines.size() > shown ? ", the last 5" : "") << ")\n";
    for (size_t i = lines.size() > shown ? lines.size() - shown : 0; i < lines.size(); ++i)
        std::cout << "  " << lines[i] << "\n";
}

// Exit code 2 and a message for bad arguments.
bool parse(int argc, char** argv, Options& options)
{
    std::filesystem::path build = executableDirectory().parent_path();
    options.host.deviceRoot = build / "device";
    options.host.buildLibraryDirectory = build / "lib";
    callhistory::NewCall call;
    std::optional<double> duration;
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
        } else if (argument == "--add-call") {
            const char* number = value();
            if (!number || !*number)
                return false;
            call.address = number;
            options.call = call;
        } else if (argument == "--incoming" || argument == "--outgoing" || argument == "--missed") {
            options.callDetails = true;
            call.direction = argument == "--incoming" ? callhistory::CallDirection::Incoming
                : argument == "--outgoing"            ? callhistory::CallDirection::Outgoing
                                                      : callhistory::CallDirection::Missed;
        } else if (argument == "--facetime-video" || argument == "--facetime-audio") {
            options.callDetails = true;
            call.callType = argument == "--facetime-video" ? callhistory::callTypeFaceTimeVideo
                                                           : callhistory::callTypeFaceTimeAudio;
        } else if (argument == "--duration") {
            const char* seconds = value();
            char* end = nullptr;
            double parsed = seconds ? std::strtod(seconds, &end) : -1;
            if (!seconds || end == seconds || *end || !(parsed >= 0 && parsed < 1e7))
                return false;
            options.callDetails = true;
            duration = parsed;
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
    if (options.callDetails && !options.call)
        return false;
    if (options.call) {
        call.address = options.call->address;
        bool missed = call.direction == callhistory::CallDirection::Missed;
        call.duration = missed ? 0 : duration.value_or(60);
        call.date = foundation::now();
        options.call = call;
    }
    return true;
}

} // namespace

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
    std::ofstream console("/dev/fd/" + std::to_string(dup(STDERR_FILENO)));

    std::string error;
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
    std::cout << "device root: " << host->deviceRoot().string() << "\n"
              << "device: " << device.name << " (" << device.model << ", iOS " << device.systemVersion << ", "
              << device.locale << ", " << device.timeZone << ", " << device.orientation << ")\n"
              << "host: " << host->processName() << " (" << host->bundleIdentifier() << "), pid " << getpid()
              << "\n"
              << "plug-ins loaded: " << host->plugins().size() << "\n";
    for (auto& plugin : host->plugins())
        std::cout << "  " << plugin.name << " (" << plugin.devicePath << ")\n";

    if (host->kind() == sim::HostKind::SpringBoard)
        printStartUp();

    bool drawn = true;
    auto report = [&](const char* what, const std::string& path, const sim::Rendering& rendering) {
        if (rendering.written)
            std::cout << what << ": " << path << "\n";
        else
            console << "velmora-sim: " << what << ": " << rendering.dump << std::endl;
        if (rendering.written && options.dump)
            std::cout << rendering.dump << "\n";
        drawn = drawn && rendering.written;
    };
    if (!options.rowsPNG.empty())
        report("rows", options.rowsPNG, sim::renderHistoryRows(options.rowsPNG, options.rowLimit));
    if (!options.listPNG.empty())
        report("recent-calls list", options.listPNG, sim::renderRecentCallsList(options.listPNG));
    if (options.detailsRecord)
        report("call details", options.detailsPNG,
            sim::renderCallDetails(*options.detailsRecord, options.detailsPNG));

    RunLoop::main().runFor(std::chrono::milliseconds(100));
    return drawn ? 0 : 1;
}
