#pragma once

// What is process-wide in a simulated process, gathered in one object: the
// device root, the device description and the settings dates read from it,
// the process identity (bundle identifier and name), the telephony switch,
// the main thread and the clock, and the lifetime of every process-wide object
// made while it runs (runtime/ProcessWide.h). A host creates one when it
// boots; a test fixture creates one in SetUp and destroys it in TearDown.
// Starting binds the calling thread as the main thread; ending stops the
// process's threads, drops the main run loop's waiting work, ends the
// process-wide objects made in it, newest first, and puts back everything as
// it was before, so that no test leaks its device, clock, identity or
// objects into the next, and the next starts from nothing.
//
//     ProcessEnvironment environment({.deviceRoot = root, .virtualClockStart = 500000000});
//     ... the process runs ...
//     // leaving the scope restores the process
//
// Environments nest (a test that boots a host inside its own); they end in
// the reverse order of starting, on the thread that started them.

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <foundation/DeviceSettings.h>
#include <runtime/ProcessWide.h>
#include <system/DeviceDescription.h>

class ProcessEnvironment {
public:
    struct Options {
        // The Linux folder that stands for the device's "/"; empty: none.
        std::filesystem::path deviceRoot {};
        // Replaces the description read from the root's device.plist.
        std::optional<device::DeviceDescription> device {};
        // Empty: the main bundle has no identifier.
        std::string bundleIdentifier {};
        // Empty: the program's own name.
        std::string processName {};
        bool telephonyAvailable {true};
        // A virtual clock that starts at this time; none: the real clock.
        std::optional<double> virtualClockStart {};
    };

    explicit ProcessEnvironment(const Options&);
    ~ProcessEnvironment();
    ProcessEnvironment(const ProcessEnvironment&) = delete;
    ProcessEnvironment& operator=(const ProcessEnvironment&) = delete;

    const std::filesystem::path& deviceRoot() const { return m_deviceRoot; }
    // Changes the device while the process runs (a test's locale or screen).
    void setDevice(const device::DeviceDescription&);

private:
    struct Saved {
        std::string deviceRoot;
        device::DeviceDescription device;
        foundation::DeviceSettingsProvider settings;
        std::string bundleIdentifier;
        std::string processName {};
        bool telephonyAvailable {true};
        std::thread::id mainThread;
        std::optional<double> virtualNow;
    };

    // Declared first, so that it closes last, once the process is put back.
    rt::ProcessLifetime m_lifetime;
    std::filesystem::path m_deviceRoot;
    Saved m_saved;
};
