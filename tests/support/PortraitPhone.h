#pragma once

// The phone that the drawing tests describe: a 4-inch iPhone (320 by 568
// points at scale 2) held in portrait, in English and UTC.

#include <system/DeviceDescription.h>

// The phone over what `description` already says.
inline device::DeviceDescription portraitPhone(device::DeviceDescription description = {})
{
    description.model = "iPhone6,1";
    description.deviceClass = "iPhone";
    description.locale = "en_US";
    description.language = "en";
    description.timeZone = "UTC";
    description.orientation = "portrait";
    description.screenWidth = 320;
    description.screenHeight = 568;
    description.screenScale = 2;
    return description;
}

// The phone of the screen tests: the same on iOS 8.1.
inline device::DeviceDescription portraitPhoneOnIOS8()
{
    return portraitPhone({.systemVersion = "8.1"});
}
