// velmora-sim: boots a simulated device process and shows what it does.

#include <cstring>
#include <iostream>
#include <unistd.h>

#include <foundation/DeviceRoot.h>
#include <foundation/RunLoop.h>
#include <runtime/MessageSend.h>

#include <fstream>
#include <vector>

#include "Host.h"

namespace {

struct Options {
    sim::HostOptions host;
    bool reset {false};
};

void printUsage(std::ostream& out)
{
    out << "usage: velmora-sim [--root DIR] [--host springboard|preferences] [--reset] [--no-telephony]\n"
           "  --root DIR    device root (default: the build folder's device/)\n"
           "  --host NAME   the process to boot: springboard (default) or preferences\n"
           "  --reset       lay the device root out afresh from the demo device\n"
           "  --no-telephony  boot without a telephony notification centre\n";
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
    const char* preferences = "/var/mobile/Library/Preferences/com.tovrel.velmora.plist";
    std::cout << "preferences: " << preferences << "\n";
    if (Class settingsClass = objc_getClass("TLVelmoraSettings")) {
        auto settings = msgSend<RefPtr<NSObject>>(settingsClass, "sharedSettings");
        for (const char* getter :
            {"isVelmoraEnabled", "isVelmoraOnLockScreen", "isVelmoraTapOnCall", "isVelmoraFavoritesEnabled"})
            std::cout << "  " << getter << ": " << (msgSend<BOOL>(settings, getter) ? "YES" : "NO") << "\n";
    }
    const char* log = "/tmp/TLVelmora.log";
    std::ifstream file(foundation::resolveDevicePath(log));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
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
        } else if (argument == "--reset") {
            options.reset = true;
        } else {
            return false;
        }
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

    std::string error;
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

    RunLoop::main().runFor(0.1);
    return 0;
}
