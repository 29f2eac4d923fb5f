#pragma once

// A simulated process of the device: the home screen (SpringBoard) or the
// Settings app. Booting a host starts the process environment (device root,
// bundle identifier and name, main thread, clock) and lets the code-injection
// platform load the plug-ins whose filters name it; the environment ends with
// the host. One host per process at a time.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <environment/ProcessEnvironment.h>
#include <substrate/PluginLoader.h>

#include <system/DeviceDescription.h>

#include "DeviceOptions.h"

namespace sim {

enum class HostKind { SpringBoard, Preferences };

inline constexpr const char* springBoardBundleIdentifier = "com.apple.springboard";
inline constexpr const char* preferencesBundleIdentifier = "com.apple.Preferences";

struct HostOptions {
    HostKind kind {HostKind::SpringBoard};
    std::filesystem::path deviceRoot;
    // Where the built deliverables are, to be installed into the device root
    // before the plug-ins load; empty installs nothing.
    std::filesystem::path buildLibraryDirectory;
    // Off: the process has no telephony notification centre.
    bool telephonyAvailable {true};
    // A virtual clock starting at this time, for a scripted run; none: the real clock.
    std::optional<double> virtualClockStart {};
    // Replaces parts of the device description of the root, for this process.
    DeviceOptions device {};
};

class Host {
public:
    // Nil, with the reason in *error, when the device root cannot be laid out.
    [[nodiscard]] static std::unique_ptr<Host> boot(const HostOptions&, std::string* error = nullptr);
    ~Host();

    HostKind kind() const { return m_kind; }
    const std::string& bundleIdentifier() const { return m_bundleIdentifier; }
    const std::string& processName() const { return m_processName; }
    const std::filesystem::path& deviceRoot() const { return m_deviceRoot; }
    device::DeviceDescription device() const { return device::current(); }
    const std::vector<substrate::LoadedPlugin>& plugins() const { return m_plugins; }

private:
    Host() = default;

    // The Settings host points dpkg-query at the device's database while it runs.
    std::optional<std::string> m_previousPackageDatabase;
    bool m_setPackageDatabase {false};

    std::unique_ptr<ProcessEnvironment> m_environment;
    HostKind m_kind {HostKind::SpringBoard};
    std::string m_bundleIdentifier;
    std::string m_processName;
    std::filesystem::path m_deviceRoot;
    std::vector<substrate::LoadedPlugin> m_plugins;
};

// Copies the built deliverables into the device root where the device keeps
// them (the shared library in usr/lib, each plug-in with its filter, the
// settings pane's bundle with its PreferenceLoader entry), when they differ
// from what is there, and records the build's package in the device's
// package database.
void installDeliverables(
    const std::filesystem::path& buildLibraryDirectory, const std::filesystem::path& deviceRoot);

} // namespace sim
