#pragma once

// The home screen's process with the plug-in loaded into it, as the
// home-screen host loads it: the system's labels and images laid into the
// device root, the plug-in's hooks installed (once a process, as a library
// loads once), its switches set as the test asks and, when asked, its
// observers of system events registered. What the plug-in made ends with the
// device's environment.
//
//     SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};
//     HomeScreen home {device, {.onLockScreen = false}};

#include "support/PortraitPhone.h"
#include "support/SimulatedDevice.h"

#include <foundation/NSString.h>
#include <runtime/MessageSend.h>

#include <TLVelmoraSettings.h>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>

#include "DeviceLock.h"
#include "HookTable.h"
#include "NotificationCenterMode.h"
#include "Observers.h"
#include "SystemResources.h"

// SpringBoard's process on the phone of the screen tests, whose passcode is 1234.
inline SimulatedDevice::Options springBoardWithPasscode()
{
    return {.description = portraitPhoneOnIOS8(),
        .passcode = "1234",
        .bundleIdentifier = "com.apple.springboard"};
}

class HomeScreen {
public:
    struct Options {
        bool enabled {true};
        bool tapOnCall {true};
        // None: as the preferences say.
        std::optional<bool> onLockScreen {};
        // The telephony, address-book, lock and display observers.
        bool observers {false};
    };

    explicit HomeScreen(const SimulatedDevice& device)
        : HomeScreen(device, Options {})
    {
    }
    HomeScreen(const SimulatedDevice& device, const Options& options) { load(device, options); }
    HomeScreen(const HomeScreen&) = delete;
    HomeScreen& operator=(const HomeScreen&) = delete;

    static TLVelmoraSettings* settings()
    {
        return TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject()).get();
    }

    // The recent-calls mode the plug-in made for the centre, or nil.
    static RefPtr<NSObject> recentCallsMode() { return velmora::nc::modeState().controller; }

    // The launch waiting behind the passcode, or "(none)".
    static std::string pendingLaunch()
    {
        auto& url = velmora::lock::pendingLaunchURL();
        return url ? url->utf8() : "(none)";
    }

private:
    static void load(const SimulatedDevice& device, const Options& options)
    {
        ASSERT_TRUE(sim::installSystemResources(device.root())) << "the Phone app's and UIKit's labels";
        static std::once_flag installed;
        std::call_once(installed,
            [] { velmora::installHooks(velmora::velmoraHookTable(), velmora::velmoraCreatedClasses()); });
        settings()->setIsVelmoraEnabled(options.enabled);
        settings()->setIsVelmoraTapOnCall(options.tapOnCall);
        if (options.onLockScreen)
            settings()->setIsVelmoraOnLockScreen(*options.onLockScreen);
        // Registering again replaces the earlier registration of each callback.
        if (options.observers)
            velmora::registerObservers();
    }
};
