#pragma once

// A device root laid out once per benchmark program, with the demo device and
// the system resources, so that labels and images are found as on a device.
// Its environment lasts as long as the program: the benchmarks run on the
// thread that prepares it, which becomes the main thread.

#include <environment/ProcessEnvironment.h>

#include "BenchRoot.h"
#include "DemoDevice.h"
#include "SystemResources.h"

inline void prepareBenchDevice()
{
    // Never ended: the process exits with it.
    static const ProcessEnvironment* environment = [] {
        auto root = benchRoot();
        sim::installDemoDevice(root);
        sim::installSystemResources(root);
        ProcessEnvironment::Options options;
        options.deviceRoot = root;
        return new ProcessEnvironment(options);
    }();
    (void)environment;
}
