#pragma once

#include "foundation/DeviceRootFixture.h"

#include <system/DeviceDescription.h>
#include <uikit/UIApplication.h>
#include <uikit/UIDigitizer.h>

#include "support/PortraitPhone.h"

// A device root with a described phone: 320 by 568 points at scale 2, held
// in portrait unless a test turns it.
class ScreenTest : public DeviceRootTest {
protected:
    void SetUp() override
    {
        DeviceRootTest::SetUp();
        environment().setDevice(portraitPhoneOnIOS8());
    }
};
