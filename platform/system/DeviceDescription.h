#pragma once

// What the simulated device is: its model, system version, locale, time zone,
// orientation and screen, read from "/device.plist" in the device root. The
// platform's device, system, locale and calendar answers come from here.

#include <string>

namespace device {

struct DeviceDescription {
    std::string name {};
    std::string model {}; // as "hw.machine" answers, e.g. "iPhone7,2"
    std::string deviceClass {}; // "iPhone", "iPod", "iPad"
    std::string systemVersion {}; // e.g. "8.4"
    std::string locale {}; // e.g. "en_US"
    std::string language {}; // e.g. "en"
    std::string timeZone {}; // e.g. "America/New_York"
    std::string orientation {}; // "portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight"
    double screenWidth {0};
    double screenHeight {0};
    double screenScale {1};
    std::string passcode {}; // empty: the device has none
    // On a right passcode the platform may deactivate its passcode alert
    // before or after the lock state changes; NO is after.
    bool passcodeAlertDeactivatesFirst {false};
    // How long a call placed by opening a call URL lasts on the clock before
    // it ends and the phone records it.
    double placedCallSeconds {5};
};

inline constexpr const char* deviceDescriptionPath = "/device.plist";

// A copy of the description of the device whose root the platform is pointed
// at (a copy, since another thread may change it), read
// on first use after the root is set; fields the file lacks stay empty.
DeviceDescription current();
// Reads the file again (after the host changed it).
void reload();
// Replaces the description in memory, for a host or a test that changes the
// device while it runs (a new locale or time zone).
void setCurrent(const DeviceDescription&);

} // namespace device
