#pragma once

#include "notificationcenter/NotificationCenterFixture.h"

#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <notify/CFNotificationCenter.h>
#include <springboard/SBLockScreenManager.h>
#include <springboard/SBUIController.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "DeviceLock.h"
#include "Observers.h"

// The home screen with the plug-in's rows and observers, a device whose
// passcode is 1234, and the Notification Center over the lock screen.
class LockTest : public NotificationCenterTest {
protected:
    ProcessEnvironment::Options environmentOptions() override
    {
        auto options = NotificationCenterTest::environmentOptions();
        options.bundleIdentifier = "com.apple.springboard";
        return options;
    }

    void SetUp() override
    {
        NotificationCenterTest::SetUp();
        auto description = device::current();
        description.passcode = "1234";
        environment().setDevice(description);
        settings()->setIsVelmoraOnLockScreen(true);
        // Registering again replaces the earlier registration of each callback.
        velmora::registerObservers();
        application = SpringBoard::shared();
        CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), this, countDisplayChange,
            NSString::create(velmora::displayStatusNotification).get(), nullptr,
            CFNotificationSuspensionBehaviorDeliverImmediately);
    }

    void TearDown() override
    {
        application = nullptr;
        NotificationCenterTest::TearDown();
    }

    static RefPtr<NSURL> url(const char* text)
    {
        return NSURL::URLWithString(nullptr, NSString::create(text).get());
    }

    bool open(const char* text)
    {
        return msgSend<bool>(application, "openURL:"_sel, static_cast<NSObject*>(url(text).get()));
    }

    static std::string pending()
    {
        auto& url = velmora::lock::pendingLaunchURL();
        return url ? url->utf8() : "(none)";
    }

    std::vector<std::string> opened() const
    {
        std::vector<std::string> urls;
        for (const auto& url : application->openedURLs())
            urls.push_back(url->absoluteString()->utf8());
        return urls;
    }

    static RefPtr<SBLockScreenManager> lockScreen() { return SBLockScreenManager::sharedInstance(); }

    // A launch waiting behind the passcode, as the people row asks for one.
    static void launchAfterUnlock(const char* text)
    {
        msgSend(SBUIController::sharedInstance(), "launchAppWithURLString:"_sel,
            static_cast<NSObject*>(NSString::create(text).get()));
        RunLoop::main().advanceClock(std::chrono::milliseconds(400));
        RunLoop::main().runUntilIdle();
    }

    static bool waitFor(const std::function<bool()>& condition)
    {
        return RunLoop::main().runUntil(condition, std::chrono::seconds(10));
    }

    // Turns the display and waits until the change has been heard.
    void setDisplayOn(bool on)
    {
        if (application->isDisplayOn() == on)
            return;
        unsigned heard = m_displayChanges;
        application->setDisplayOn(on);
        EXPECT_TRUE(waitFor([&] { return m_displayChanges > heard; }));
        RunLoop::main().runUntilIdle();
    }

    RefPtr<SpringBoard> application;

private:
    static void countDisplayChange(
        CFNotificationCenterRef, void* observer, CFStringRef, const void*, CFDictionaryRef)
    {
        ++static_cast<LockTest*>(observer)->m_displayChanges;
    }

    unsigned m_displayChanges {0};
};
