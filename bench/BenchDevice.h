#pragma once

// A device root laid out once per benchmark program, with the demo device and
// the system resources, so that labels and images are found as on a device.

#include <foundation/DeviceRoot.h>
#include <system/DeviceDescription.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "DemoDevice.h"
#include "SystemResources.h"

inline void prepareBenchDevice()
{
    static const bool prepared = [] {
        auto root = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid()));
        sim::installDemoDevice(root);
        sim::installSystemResources(root);
        foundation::setDeviceRoot(root.string());
        device::reload();
        return true;
    }();
    (void)prepared;
}
