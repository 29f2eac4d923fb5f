#pragma once

// The home screen's Notification Center, pulled down and pushed back through
// the platform's own controller on the run loop's virtual clock, its modes
// told apart by their class, and a segment chosen by a finger.
//
//     NotificationCentre centre;
//     centre.pull();
//     centre.tapSegment(modeClass::recentCalls);

#include "support/Touches.h"

#include <foundation/RunLoop.h>
#include <runtime/Runtime.h>
#include <springboard/SBNotificationCenterController.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace modeClass {
inline constexpr const char* today = "SBTodayViewController";
inline constexpr const char* notifications = "SBNotificationsModeViewController";
// The plug-in's.
inline constexpr const char* recentCalls = "SBNotificationsVelmoraViewController";
} // namespace modeClass

class NotificationCentre {
public:
    NotificationCentre() = default;
    ~NotificationCentre() { RunLoop::main().runUntilIdle(); }
    NotificationCentre(const NotificationCentre&) = delete;
    NotificationCentre& operator=(const NotificationCentre&) = delete;

    void pull() { slide("presentAnimated:completion:"); }
    void dismiss() { slide("dismissAnimated:completion:"); }

    RefPtr<SBModeViewController> modeController() const
    {
        return controller->viewController()->modeController();
    }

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

    const RefPtr<SBNotificationCenterController> controller {
        SBNotificationCenterController::sharedInstance()};

private:
    void slide(const char* selector)
    {
        msgSend(controller, sel_registerName(selector), true, SBNotificationCenterController::Completion());
        RunLoop::main().advanceClock(std::chrono::milliseconds(400));
        RunLoop::main().runUntilIdle();
    }
};
