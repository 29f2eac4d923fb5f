#pragma once

// The folder that stands for a device's "/" in one test: named after the
// running test and the process, so that parallel runs never share one, made
// empty when the test starts and removed when it ends, together with what the
// test left beside it under its name (a script, a run's output). Tests read
// and write its files as another program would, through paths built apart
// from the code under test.
//
//     DeviceFolder folder;                        // <temp>/velmora-tests/Suite.Name.<pid>
//     DeviceFolder memory {{.place = DeviceFolder::Place::Memory}};

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

class DeviceFolder {
public:
    enum class Place {
        // Under the test temp folder.
        TempFolder,
        // In /dev/shm where the machine has it, for tests whose processes are
        // killed rather than the power cut, and whose writers' flushes to disk
        // would make many rounds slow.
        Memory,
        // Under the test temp folder with a short name, so that the socket
        // paths below it fit a socket address unless a test makes them long.
        ShortName,
    };
    struct Options {
        Place place {Place::TempFolder};
        // Left for the program under test to make (the simulator lays out a
        // missing root itself).
        bool create {true};
    };

    DeviceFolder()
        : DeviceFolder(Options {})
    {
    }
    explicit DeviceFolder(const Options& options)
        : m_path(unusedPath(pathFor(options.place)))
    {
        inUse().insert(m_path);
        removeAll();
        if (options.create)
            std::filesystem::create_directories(m_path);
    }
    ~DeviceFolder()
    {
        removeAll();
        inUse().erase(m_path);
    }
    DeviceFolder(const DeviceFolder&) = delete;
    DeviceFolder& operator=(const DeviceFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // The Linux path of a device path.
    std::filesystem::path real(std::string_view devicePath) const
    {
        return m_path / std::filesystem::path(devicePath).relative_path();
    }

    void writeRaw(std::string_view devicePath, const std::string& bytes) const
    {
        std::filesystem::create_directories(real(devicePath).parent_path());
        std::ofstream(real(devicePath), std::ios::binary) << bytes;
    }

    std::string readRaw(std::string_view devicePath) const
    {
        std::ifstream file(real(devicePath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

private:
    static std::filesystem::path pathFor(Place place)
    {
        std::string pid = std::to_string(getpid());
        if (place == Place::ShortName) {
            static int count = 0;
            return std::filesystem::path(testing::TempDir()) / "velmora-short"
                / (pid + "-" + std::to_string(++count));
        }
        auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name
            = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
        // A parameterised test's names hold slashes.
        std::replace(name.begin(), name.end(), '/', '-');
        if (place == Place::Memory && std::filesystem::is_directory("/dev/shm"))
            return std::filesystem::path("/dev/shm") / ("velmora-tests." + name + "." + pid);
        return std::filesystem::path(testing::TempDir()) / "velmora-tests" / (name + "." + pid);
    }

    // A second folder held at once in one test gets a name of its own.
    static std::filesystem::path unusedPath(const std::filesystem::path& path)
    {
        std::filesystem::path candidate = path;
        for (int n = 2; inUse().contains(candidate); ++n)
            candidate = path.string() + "-" + std::to_string(n);
        return candidate;
    }

    static std::set<std::filesystem::path>& inUse()
    {
        static std::set<std::filesystem::path> paths;
        return paths;
    }

    void removeAll() const
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
        std::string besides = m_path.filename().string() + ".";
        std::vector<std::filesystem::path> left;
        std::filesystem::directory_iterator entry(m_path.parent_path(), ignored), end;
        for (; !ignored && entry != end; entry.increment(ignored)) {
            if (entry->path().filename().string().starts_with(besides))
                left.push_back(entry->path());
        }
        for (auto& path : left)
            std::filesystem::remove_all(path, ignored);
    }

    std::filesystem::path m_path;
};
