#pragma once

#include "support/HistoryBuilder.h"
#include "support/HomeScreen.h"
#include "support/NotificationCentre.h"
#include "support/PortraitPhone.h"
#include "support/RecentCallRows.h"
#include "support/SimulatedDevice.h"
#include "support/SpringBoardApp.h"

#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <springboard/SBLockScreenManager.h>
#include <springboard/SBUIController.h>

#include <gtest/gtest.h>

// The home screen with the plug-in's rows and observers, a device whose
// passcode is 1234, and the Notification Center over the lock screen.
class LockTest : public testing::Test {
protected:
    SimulatedDevice device {springBoardWithPasscode()};
    HomeScreen home {device, {.onLockScreen = true, .observers = true}};
    NotificationCentre centre;
    SpringBoardApp springBoard;
};
