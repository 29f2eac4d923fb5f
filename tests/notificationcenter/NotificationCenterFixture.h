#pragma once

#include "recents/RecentCallsFixture.h"

#include "support/Touches.h"

#include <springboard/SBBulletinFeed.h>
#include <springboard/SBNotificationCenterController.h>
#include <springboard/SpringBoard.h>

#include <chrono>

#include "NotificationCenterMode.h"

// The home screen's Notification Center with the plug-in's rows installed:
// pulled down and pushed back through the platform's own controller, on the
// run loop's virtual clock.
class NotificationCenterTest : public RecentCallsTest {
protected:
    void SetUp() override
    {
        RecentCallsTest::SetUp();
        settings()->setIsVelmoraOnLockScreen(false);
        center = SBNotificationCenterController::sharedInstance();
    }

    void TearDown() override
    {
        RunLoop::main().runUntilIdle();
        center = nullptr;
        RecentCallsTest::TearDown();
    }

    static TLVelmoraSettings* settings()
    {
        return TLVelmoraSettings::sharedSettings(TLVelmoraSettings::classObject()).get();
    }

    void pull()
    {
        msgSend(
            center, "presentAnimated:completion:"_sel, true, SBNotificationCenterController::Completion());
        RunLoop::main().advanceClock(std::chrono::milliseconds(400));
        RunLoop::main().runUntilIdle();
    }

    void dismiss()
    {
        msgSend(
            center, "dismissAnimated:completion:"_sel, true, SBNotificationCenterController::Completion());
        RunLoop::main().advanceClock(std::chrono::milliseconds(400));
        RunLoop::main().runUntilIdle();
    }

    RefPtr<SBModeViewController> modeController() const { return center->viewController()->modeController(); }

    // The modes offered, by class name.
    std::vector<std::string> modeClasses() const
    {
        std::vector<std::string> names;
        auto modes = modeController()->viewControllers();
        for (const auto& mode : *modes)
            names.push_back(object_getClassName(mode.get()));
        return names;
    }

    // The mode really shown, not the one the selected-mode message answers.
    std::string shownModeClass() const
    {
        auto modes = modeController()->viewControllers();
        NSInteger index = modeController()->selectedIndex();
        return index < 0 ? "" : object_getClassName(modes->objectAtIndex(NSUInteger(index)).get());
    }

    void tapSegment(const char* className)
    {
        auto modes = modeController()->viewControllers();
        for (NSUInteger i = 0; i < modes->count(); ++i) {
            if (std::string(object_getClassName(modes->objectAtIndex(i).get())) == className) {
                EXPECT_TRUE(touches::tapSegment(modeController()->segmentedControl().get(), i)) << className;
            }
        }
        RunLoop::main().runUntilIdle();
    }

    RefPtr<NSObject> recentCallsMode() const { return velmora::nc::modeState().controller; }

    static constexpr const char* recentCalls = "SBNotificationsVelmoraViewController";
    static constexpr const char* today = "SBTodayViewController";
    static constexpr const char* notifications = "SBNotificationsModeViewController";

    RefPtr<SBNotificationCenterController> center;
};
