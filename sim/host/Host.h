#pragma once

// A simulated process of the device: the home screen (SpringBoard) or the
// Settings app. Booting a host points the platform at its device root, gives
// the process its bundle identifier and name, and lets the code-injection
// platform load the plug-ins whose filters name it. One host per process.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <substrate/PluginLoader.h>

#include <system/DeviceDescription.h>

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
};

class Host {
public:
    // Nil, with the reason in *error, when the device root cannot be laid out.
    static std::unique_ptr<Host> boot(const HostOptions&, std::string* error = nullptr);

    HostKind kind() const { return m_kind; }
    const std::string& bundleIdentifier() const { return m_bundleIdentifier; }
    const std::string& processName() const { return m_processName; }
    const std::filesystem::path& deviceRoot() const { return m_deviceRoot; }
    device::DeviceDescription device() const { return device::current(); }
    const std::vector<substrate::LoadedPlugin>& plugins() const { return m_plugins; }

private:
    Host() = default;

    HostKind m_kind {HostKind::SpringBoard};
    std::string m_bundleIdentifier;
    std::string m_processName;
    std::filesystem::path m_deviceRoot;
    std::vector<substrate::LoadedPlugin> m_plugins;
};

// Copies the built deliverables into the device root where the device keeps
// them (the shared library in usr/lib, each plug-in with its filter), when
// they differ from what is there.
void installDeliverables(
    const std::filesystem::path& buildLibraryDirectory, const std::filesystem::path& deviceRoot);

} // namespace sim
