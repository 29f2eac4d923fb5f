#pragma once

#include "support/ChildProcess.h"
#include "support/SimulatedDevice.h"

#include <foundation/DeviceRoot.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <notify/CFNotificationCenter.h>
#include <notify/CTTelephonyCenter.h>
#include <runtime/MainThread.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

// A device with a root of its own, short so that socket paths under it fit
// a socket address unless a test makes them long on purpose; its observers
// go with the environment's notification centres. The environment's virtual
// clock makes blocks that other threads queue due at once; time plays no part
// in these tests.
class NotifyTest : public testing::Test {
protected:
    // Moves the device to another root, made if missing.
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
    static int runNotifyTool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), VELMORA_NOTIFY_TOOL);
        return ChildProcess::run(std::move(arguments));
    }

    // Before the device, so that they outlive its centres.
    std::deque<Recorder> m_recorders;
    SimulatedDevice device {{.root = SimulatedDevice::Root::ShortName}};
    std::filesystem::path m_root {device.root()};
};
