#pragma once

#include "foundation/DeviceRootFixture.h"

#include <system/DeviceDescription.h>
#include <uikit/UIApplication.h>

// A device root with a described phone: 320 by 568 points at scale 2, held
// in portrait unless a test turns it.
class ScreenTest : public DeviceRootTest {
protected:
    void SetUp() override
    {
        DeviceRootTest::SetUp();
        device::DeviceDescription description;
        description.model = "iPhone6,1";
        description.deviceClass = "iPhone";
        description.systemVersion = "8.1";
        description.locale = "en_US";
        description.language = "en";
        description.timeZone = "UTC";
        description.orientation = "portrait";
        description.screenWidth = 320;
        description.screenHeight = 568;
        description.screenScale = 2;
        environment().setDevice(description);
        UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationUnknown);
    }

    void TearDown() override
    {
        UIApplication::sharedApplication()->setStatusBarOrientation(UIInterfaceOrientationUnknown);
        DeviceRootTest::TearDown();
    }
};
