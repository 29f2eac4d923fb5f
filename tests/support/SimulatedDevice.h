#pragma once

// The device a test holds: a device root of its own (unless the test needs
// none), a process environment started over it on a virtual clock, and the
// device described as the test asks (model, screen and orientation,
// passcode, locale and zone), for as long as the test holds it. Dropping it
// ends the environment, which ends every process-wide object made in it, and
// then removes the root. What needs more of the platform (the home screen
// with the plug-in, a call history, an address book) is built over it by the
// other helpers here.
//
//     SimulatedDevice device {{.description = portraitPhone(), .passcode = "1234"}};

#include "support/DeviceFolder.h"

#include <environment/ProcessEnvironment.h>
#include <foundation/Clock.h>
#include <foundation/FoundationTypes.h>
#include <system/DeviceDescription.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// Where the virtual clock starts, so that no test reads the real one by accident.
inline constexpr double clockStart = 500000000;

class SimulatedDevice {
public:
    enum class Root { None, TempFolder, Memory, ShortName };
    struct Options {
        Root root {Root::TempFolder};
        // None: what the root's device.plist says.
        std::optional<device::DeviceDescription> description {};
        // Over the description; empty: as it says.
        std::string passcode {};
        // Empty: the main bundle has no identifier.
        std::string bundleIdentifier {};
        // None: the real clock.
        std::optional<double> virtualClockStart {clockStart};
    };

    SimulatedDevice()
        : SimulatedDevice(Options {})
    {
    }
    explicit SimulatedDevice(const Options& options)
        : m_folder(makeFolder(options.root))
        , m_environment(environmentOptions(options, m_folder.get()))
    {
        if (!options.passcode.empty())
            setPasscode(options.passcode);
    }
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    ProcessEnvironment& environment() { return m_environment; }

    // The Linux folder of the device's "/"; empty when it has none.
    std::filesystem::path root() const { return m_folder ? m_folder->path() : std::filesystem::path(); }
    std::filesystem::path real(std::string_view devicePath) const { return folder().real(devicePath); }
    void writeRaw(std::string_view devicePath, const std::string& bytes) const
    {
        folder().writeRaw(devicePath, bytes);
    }
    std::string readRaw(std::string_view devicePath) const { return folder().readRaw(devicePath); }

    // Changes the device while it runs (turned into an iPad, another passcode).
    void change(const std::function<void(device::DeviceDescription&)>& edit)
    {
        auto description = device::current();
        edit(description);
        m_environment.setDevice(description);
    }

    // Empty: the device has none.
    void setPasscode(const std::string& passcode)
    {
        change([&](device::DeviceDescription& description) { description.passcode = passcode; });
    }

    // The device's locale and its language, and its time zone.
    void setLocale(const std::string& locale, const std::string& zone)
    {
        change([&](device::DeviceDescription& description) {
            description.locale = locale;
            description.language = locale.substr(0, locale.find('_'));
            description.timeZone = zone;
        });
    }

    // The platform's "now", on the virtual clock.
    static void setNow(NSTimeInterval now) { foundation::useVirtualClock(now); }

private:
    static std::unique_ptr<DeviceFolder> makeFolder(Root root)
    {
        switch (root) {
        case Root::None:
            return nullptr;
        case Root::TempFolder:
            return std::make_unique<DeviceFolder>();
        case Root::Memory:
            return std::make_unique<DeviceFolder>(
                DeviceFolder::Options {.place = DeviceFolder::Place::Memory});
        case Root::ShortName:
            return std::make_unique<DeviceFolder>(
                DeviceFolder::Options {.place = DeviceFolder::Place::ShortName});
        }
        return nullptr;
    }

    static ProcessEnvironment::Options environmentOptions(const Options& options, const DeviceFolder* folder)
    {
        ProcessEnvironment::Options environment;
        if (folder)
            environment.deviceRoot = folder->path();
        environment.device = options.description;
        environment.bundleIdentifier = options.bundleIdentifier;
        environment.virtualClockStart = options.virtualClockStart;
        return environment;
    }

    const DeviceFolder& folder() const
    {
        if (!m_folder) {
            ADD_FAILURE() << "a device without a root has no files";
            std::abort();
        }
        return *m_folder;
    }

    // Declared first, so that the root is removed once the environment has ended.
    std::unique_ptr<DeviceFolder> m_folder;
    ProcessEnvironment m_environment;
};
