#pragma once

// The Darwin notify centre: a name posted in any process of a device root
// reaches the observers of that name in every process of the root, the
// posting one included, on each one's main run loop, in registration order,
// without object or user info. Observers must name a notification.

#include <string_view>
#include <vector>

#include "ObserverList.h"

namespace notify {

CFNotificationCenterRef darwinNotifyCenter();
std::vector<ObserverInfo> darwinObservers();

// False for an invalid name or when no device root is set.
bool postDarwinNotification(std::string_view name);

} // namespace notify
