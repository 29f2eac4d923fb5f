#pragma once

#include "environment/EnvironmentFixture.h"

#include <foundation/DeviceRoot.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <notify/CFNotificationCenter.h>
#include <notify/CTTelephonyCenter.h>
#include <runtime/MainThread.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// What one observer was called with.
struct Delivery {
    std::string name;
    CFNotificationCenterRef center {nullptr};
    const void* object {nullptr};
    RefPtr<const NSDictionary> userInfo;
    bool onMainThread {false};
    // Order among every delivery of the test.
    size_t sequence {0};
};

// An observer: registered by its address, which callbacks get back.
struct Recorder {
    std::vector<Delivery> deliveries;
};

// The callback of every observer in these tests.
inline void recordDelivery(CFNotificationCenterRef center, void* observer, CFStringRef name,
    const void* object, CFDictionaryRef userInfo)
{
    static size_t sequence = 0;
    static_cast<Recorder*>(observer)->deliveries.push_back(
        {name ? name->utf8() : "(nil)", center, object, userInfo, rt::isMainThread(), ++sequence});
}

// Gives each test its own environment and device root; its observers go
// with the environment's notification centres. The environment's virtual clock makes blocks that
// other threads queue due at once; time plays no part in these tests.
class NotifyTest : public EnvironmentTest {
protected:
    void SetUp() override
    {
        EnvironmentTest::SetUp();
        static int count = 0;
        // Short, so that socket paths under it fit a socket address unless a
        // test makes them long on purpose.
        m_base = std::filesystem::path(testing::TempDir()) / "velmora-notify"
            / (std::to_string(getpid()) + "-" + std::to_string(++count));
        std::filesystem::remove_all(m_base);
        useDeviceRoot(m_base);
    }

    void TearDown() override
    {
        EnvironmentTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_base, ignored);
    }

    void useDeviceRoot(const std::filesystem::path& root)
    {
        std::filesystem::create_directories(root);
        m_root = root;
        foundation::setDeviceRoot(root.string());
    }

    // The Linux path of a device path, built independently of the code under test.
    std::filesystem::path real(std::string_view devicePath) const
    {
        return m_root / std::filesystem::path(devicePath).relative_path();
    }

    Recorder& makeRecorder() { return m_recorders.emplace_back(); }

    static bool waitFor(const std::function<bool()>& condition)
    {
        return RunLoop::main().runUntil(condition, std::chrono::seconds(10));
    }

    // Runs velmora-notify as a process of its own; its exit status, or -1.
    static int runNotifyTool(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> words {VELMORA_NOTIFY_TOOL};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid;
        if (posix_spawn(&pid, VELMORA_NOTIFY_TOOL, nullptr, nullptr, argv.data(), environ))
            return -1;
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR)
                return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path m_base;
    std::filesystem::path m_root;
    std::deque<Recorder> m_recorders;
};
