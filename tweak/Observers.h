#pragma once

// System events that reach the plug-in through the platform's notification
// centres, registered once at start-up in the home-screen process.

namespace velmora {

inline constexpr const char* addressBookChangedNotification
    = "kCallHistoryAddressBookChangedInternalNotification";
inline constexpr const char* displayStatusNotification = "com.apple.iokit.hid.displayStatus";

// Registers the telephony observer (or logs that there is no telephony
// centre), then the Darwin observers in their order.
void registerObservers();

} // namespace velmora
