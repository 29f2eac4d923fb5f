#include "Host.h"

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <vector>

#include <foundation/FileContents.h>
#include <foundation/SafeFileWrite.h>
#include <runtime/Log.h>
#include <runtime/MessageSend.h>
#include <system/InstalledApplications.h>
#include <uikit/UIApplication.h>
#include <uikit/UIWindow.h>

#include "DemoDevice.h"
#include "DemoHistory.h"
#include "PackageDatabase.h"
#include "PreferencesApp.h"
#include "SystemResources.h"

namespace sim {
namespace {

constexpr const char* settingsBundleName = "TLVelmoraSettings.bundle";

bool sameContents(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    if (std::filesystem::file_size(a, error) != std::filesystem::file_size(b, error) || error)
        return false;
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    // In blocks: a character at a time, a sanitizer build's libraries took seconds at every boot.
    std::vector<char> left(1 << 16), right(1 << 16);
    while (first && second) {
        first.read(left.data(), std::streamsize(left.size()));
        second.read(right.data(), std::streamsize(right.size()));
        if (first.gcount() != second.gcount()
            || !std::equal(left.begin(), left.begin() + first.gcount(), right.begin()))
            return false;
    }
    return first.eof() && second.eof();
}

// Replaces by rename, so that a process that has the old library mapped keeps it intact.
void installFile(const std::filesystem::path& source, const std::filesystem::path& deviceRoot,
    const std::filesystem::path& devicePath)
{
    std::filesystem::path target = deviceRoot / devicePath.relative_path();
    std::error_code error;
    if (!std::filesystem::exists(source, error)
        || (std::filesystem::exists(target, error) && sameContents(source, target)))
        return;
    auto contents = foundation::readRegularFile(source.string());
    std::string reason = "cannot read " + source.string();
    if (!contents
        || !foundation::writeFileBelow(
            deviceRoot.string(), devicePath.relative_path().string(), *contents, {}, &reason))
        rt::logLine("velmora-sim: cannot install " + target.string() + ": " + reason);
}

} // namespace

void installDeliverables(
    const std::filesystem::path& buildLibraryDirectory, const std::filesystem::path& deviceRoot)
{
    if (buildLibraryDirectory.empty())
        return;
    installFile(buildLibraryDirectory / "libtlvelmora.so", deviceRoot, "/usr/lib/libtlvelmora.so");
    // A plug-in is a library with its filter beside it.
    std::filesystem::path plugins = substrate::pluginFolder;
    std::error_code error;
    for (auto& entry : std::filesystem::directory_iterator(buildLibraryDirectory, error)) {
        std::filesystem::path library = entry.path();
        library.replace_extension(".so");
        if (entry.path().extension() != ".plist" || !std::filesystem::exists(library, error))
            continue;
        installFile(library, deviceRoot, plugins / library.filename());
        installFile(entry.path(), deviceRoot, plugins / entry.path().filename());
    }
    // The settings pane: its bundle, and the entry through which the Settings app finds it.
    std::filesystem::path bundle = buildLibraryDirectory / settingsBundleName;
    for (auto& entry : std::filesystem::directory_iterator(bundle, error)) {
        if (entry.is_regular_file())
            installFile(entry.path(), deviceRoot,
                std::filesystem::path("/System/Library/PreferenceBundles") / settingsBundleName
                    / entry.path().filename());
    }
    for (auto& entry : std::filesystem::directory_iterator(buildLibraryDirectory / "PreferenceLoader", error))
        installFile(entry.path(), deviceRoot,
            std::filesystem::path(preferenceLoaderFolder) / entry.path().filename());
    // The package the build describes, as the device's package manager records it.
    for (auto& entry : std::filesystem::directory_iterator(buildLibraryDirectory, error)) {
        if (entry.path().extension() == ".control" && !installPackageRecord(entry.path(), deviceRoot))
            rt::logLine("velmora-sim: cannot record the package of " + entry.path().string());
    }
}

// SpringBoard's own classes exist in the home-screen process only, and the
// Preferences framework in the Settings app only, as on a device: the
// library that holds them is loaded there and nowhere else.
// By full path, from the folder this library was loaded from: a bare name
// depends on whose search path the loader uses, and a sanitizer's dlopen
// interceptor loses the caller's.
static void* loadPlatformLibrary(const char* fileName)
{
    Dl_info self {};
    if (!dladdr(reinterpret_cast<void*>(&loadPlatformLibrary), &self) || !self.dli_fname)
        return nullptr;
    auto path = std::filesystem::path(self.dli_fname).parent_path() / fileName;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
        const char* reason = dlerror();
        rt::logLine("velmora-sim: cannot load " + std::string(fileName) + ": "
            + std::string(reason ? reason : path.string()));
    }
    return library;
}

static bool loadSpringBoardClasses()
{
    static void* handle = loadPlatformLibrary("libplatform-springboard.so");
    return handle;
}

static bool loadPreferencesFramework()
{
    static void* handle = loadPlatformLibrary("libplatform-preferences.so");
    return handle;
}

// The home screen makes its Notification Center at boot; its view, and a
// plug-in's mode with it, comes at the first pull. The centre ends with the
// process, as everything the process made does.
static void startNotificationCenter()
{
    if (Class centerClass = objc_getClass("SBNotificationCenterController"))
        msgSend<RefPtr<NSObject>>(centerClass, "sharedInstance"_sel);
}

Host::~Host()
{
    if (!m_setPackageDatabase)
        return;
    if (m_previousPackageDatabase)
        setenv("DPKG_ADMINDIR", m_previousPackageDatabase->c_str(), 1);
    else
        unsetenv("DPKG_ADMINDIR");
}

std::unique_ptr<Host> Host::boot(const HostOptions& options, std::string* error)
{
    std::error_code fileError;
    std::filesystem::create_directories(options.deviceRoot, fileError);
    std::filesystem::path root = std::filesystem::absolute(options.deviceRoot, fileError);
    if (fileError || !installDemoDevice(root)) {
        if (error)
            *error = "cannot lay out the device root at " + options.deviceRoot.string();
        return nullptr;
    }
    if (std::string problem = deviceDescriptionProblem(root); !problem.empty()) {
        if (error)
            *error = problem;
        return nullptr;
    }
    if (!installSystemResources(root))
        rt::logLine("velmora-sim: cannot install the system resources into " + root.string());
    installDeliverables(options.buildLibraryDirectory, root);

    std::unique_ptr<Host> host(new Host);
    host->m_kind = options.kind;
    host->m_deviceRoot = root;
    bool springBoard = options.kind == HostKind::SpringBoard;
    host->m_bundleIdentifier = springBoard ? springBoardBundleIdentifier : preferencesBundleIdentifier;
    host->m_processName = springBoard ? "SpringBoard" : "Preferences";

    ProcessEnvironment::Options environment;
    environment.deviceRoot = root;
    environment.bundleIdentifier = host->m_bundleIdentifier;
    environment.processName = host->m_processName;
    environment.telephonyAvailable = options.telephonyAvailable;
    environment.virtualClockStart = options.virtualClockStart;
    host->m_environment = std::make_unique<ProcessEnvironment>(environment);
    if (options.device.any())
        host->m_environment->setDevice(applyDeviceOptions(device::current(), options.device));
    installDemoHistory();
    // Devices before iOS 8 find their apps through the installation list.
    if (std::strtof(device::current().systemVersion.c_str(), nullptr) < 8 && !device::writeInstallationList())
        rt::logLine("velmora-sim: cannot write the installation list");

    if (springBoard) {
        loadSpringBoardClasses();
    } else {
        loadPreferencesFramework();
        // The pane asks the device's own package database.
        if (const char* previous = std::getenv("DPKG_ADMINDIR"))
            host->m_previousPackageDatabase = previous;
        host->m_setPackageDatabase = true;
        setenv("DPKG_ADMINDIR", packageDatabase(root).c_str(), 1);
    }
    host->m_plugins = substrate::loadPlugins(host->m_bundleIdentifier);
    if (springBoard)
        startNotificationCenter();
    return host;
}

} // namespace sim
