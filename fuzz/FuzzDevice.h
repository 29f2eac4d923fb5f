#pragma once

// The process a fuzz target runs in: one process environment for the whole
// run, with a device root of its own (in /dev/shm where there is one, so that
// the stores' synchronous writes cost little), a virtual clock and an iPhone
// in en_US. The root is removed when the run ends normally; a crash leaves it
// for a look.

#include <environment/ProcessEnvironment.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz {

class FuzzDevice {
public:
    static FuzzDevice& shared()
    {
        static FuzzDevice* device = new FuzzDevice;
        return *device;
    }

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path real(const std::string& devicePath) const
    {
        return m_root / std::filesystem::path(devicePath).relative_path();
    }
    void write(const std::string& devicePath, std::span<const uint8_t> bytes) const
    {
        std::filesystem::create_directories(real(devicePath).parent_path());
        std::ofstream(real(devicePath), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<uint8_t> read(const std::string& devicePath) const
    {
        std::ifstream file(real(devicePath), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
    }

private:
    FuzzDevice()
    {
        std::filesystem::path base
            = std::filesystem::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0
            ? std::filesystem::path("/dev/shm")
            : std::filesystem::temp_directory_path();
        m_root = base / ("velmora-fuzz." + std::to_string(getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "var/mobile/Library/Preferences");
        ProcessEnvironment::Options options;
        options.deviceRoot = m_root;
        options.device.emplace();
        options.device->model = "iPhone7,2";
        options.device->deviceClass = "iPhone";
        options.device->systemVersion = "8.4";
        options.device->locale = "en_US";
        options.device->language = "en";
        options.device->timeZone = "America/New_York";
        options.bundleIdentifier = "com.apple.springboard";
        options.virtualClockStart = 500000000;
        m_environment.emplace(options);
        static std::filesystem::path removed;
        removed = m_root;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed, ignored);
        });
    }

    std::filesystem::path m_root;
    std::optional<ProcessEnvironment> m_environment;
};

} // namespace fuzz
