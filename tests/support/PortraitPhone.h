#pragma once

// The phone that the drawing tests describe: a 4-inch iPhone (320 by 568
// points at scale 2) held in portrait, in English and UTC.

#include <environment/ProcessEnvironment.h>
#include <system/DeviceDescription.h>

// Describes the phone over what `description` already says and makes it the
// environment's device.
inline void usePortraitPhone(ProcessEnvironment& environment, device::DeviceDescription description)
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
    environment.setDevice(description);
}
