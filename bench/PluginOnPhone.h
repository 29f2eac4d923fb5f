#pragma once

// The set-up the benchmarks that go through SpringBoard share: a portrait
// iPhone 6 whose history holds a given number of calls, the plug-in's hooks
// installed, and then the Notification Center pulled down onto the
// recent-calls mode (the plug-in must be enabled by then).

#include <foundation/RunLoop.h>
#include <runtime/MessageSend.h>
#include <springboard/SBNotificationCenterController.h>
#include <system/InstalledApplications.h>

#include "BenchDevice.h"
#include "CallHistoryDevice.h"
#include "HookTable.h"
#include "SystemResources.h"

inline void installPluginOnPortraitPhone(int64_t calls)
{
    prepareBenchDevice();
    std::string root = deviceWithCalls(calls);
    sim::installSystemResources(root);
    auto description = device::current();
    description.deviceClass = "iPhone";
    description.screenWidth = 375;
    description.screenHeight = 667;
    description.screenScale = 2;
    description.orientation = "portrait";
    device::setCurrent(description);
    // An iOS 7 device finds the Phone app (its labels and images) through
    // the installation list, which the simulator's host writes too.
    device::writeInstallationList();
    velmora::installHooks(velmora::velmoraHookTable(), velmora::velmoraCreatedClasses());
}

inline RefPtr<SBNotificationCenterController> pullDownOntoRecentCalls()
{
    auto centre = SBNotificationCenterController::sharedInstance();
    centre->presentAnimatedCompletion(false, {});
    RunLoop::main().runUntilIdle();
    auto modes = centre->viewController()->modeController();
    msgSend(modes, "setSelectedViewController:animated:"_sel, modes->viewControllers()->lastObject().get(),
        false);
    RunLoop::main().runUntilIdle();
    return centre;
}
