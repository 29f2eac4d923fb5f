#pragma once

#include "support/HistoryBuilder.h"
#include "support/HomeScreen.h"
#include "support/NotificationCentre.h"
#include "support/PortraitPhone.h"
#include "support/RecentCallRows.h"
#include "support/SimulatedDevice.h"
#include "support/Touches.h"

#include <springboard/SBBulletinFeed.h>
#include <springboard/SBNotificationCenterController.h>
#include <springboard/SpringBoard.h>

#include <gtest/gtest.h>

// The home screen with the plug-in loaded and its Notification Center,
// pulled down and pushed back through the platform's own controller; the
// mode is not offered on the lock screen.
class NotificationCenterTest : public testing::Test {
protected:
    SimulatedDevice device {{.description = portraitPhoneOnIOS8()}};
    HomeScreen home {device, {.onLockScreen = false}};
    NotificationCentre centre;
};
