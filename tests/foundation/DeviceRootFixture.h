#pragma once

#include "environment/EnvironmentFixture.h"

#include <foundation/DeviceRoot.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// Gives each test an environment with a device root of its own under the
// test temp folder.
class DeviceRootTest : public EnvironmentTest {
protected:
    void SetUp() override
    {
        auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::path(testing::TempDir()) / "velmora-foundation"
            / (std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        EnvironmentTest::SetUp();
    }

    void TearDown() override
    {
        EnvironmentTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Moves the root to /dev/shm where the machine has it, for tests whose
    // processes are killed rather than the power cut, and whose writers'
    // flushes to disk would make many rounds slow. Called from SetUp.
    void moveRootToMemory(const std::string& name)
    {
        if (!std::filesystem::is_directory("/dev/shm"))
            return;
        EnvironmentTest::TearDown();
        std::filesystem::remove_all(m_root);
        m_root = std::filesystem::path("/dev/shm") / (name + "." + std::to_string(getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        EnvironmentTest::SetUp();
    }

    ProcessEnvironment::Options environmentOptions() override
    {
        auto options = EnvironmentTest::environmentOptions();
        options.deviceRoot = m_root;
        return options;
    }

    // The Linux path of a device path, built independently of the code under test.
    std::filesystem::path real(const std::string& devicePath) const
    {
        return m_root / std::filesystem::path(devicePath).relative_path();
    }

    void writeRaw(const std::string& devicePath, const std::string& bytes) const
    {
        std::filesystem::create_directories(real(devicePath).parent_path());
        std::ofstream(real(devicePath), std::ios::binary) << bytes;
    }

    std::string readRaw(const std::string& devicePath) const
    {
        std::ifstream file(real(devicePath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::filesystem::path m_root;
};
