#pragma once

// SpringBoard's application object as a test drives it: URLs opened through
// it and those it opened, the lock-screen manager, a launch asked for behind
// the passcode as the people row asks for one, and the display turned and
// heard on the Darwin centre, as the home screen hears it.
//
//     SpringBoardApp springBoard;
//     springBoard.application->setLocked(true);
//     EXPECT_FALSE(springBoard.open("sms:100"));

#include <foundation/NSString.h>
#include <foundation/NSURL.h>
#include <foundation/RunLoop.h>
#include <notify/CFNotificationCenter.h>
#include <springboard/SBLockScreenManager.h>
#include <springboard/SBUIController.h>
#include <springboard/SpringBoard.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class SpringBoardApp {
public:
    SpringBoardApp() { EXPECT_TRUE(application); }
    ~SpringBoardApp()
    {
        if (m_observing)
            CFNotificationCenterRemoveEveryObserver(CFNotificationCenterGetDarwinNotifyCenter(), this);
    }
    SpringBoardApp(const SpringBoardApp&) = delete;
    SpringBoardApp& operator=(const SpringBoardApp&) = delete;

    static RefPtr<NSURL> url(const char* text)
    {
        return NSURL::URLWithString(nullptr, NSString::create(text).get());
    }

    bool open(const char* text)
    {
        return msgSend<bool>(application, "openURL:"_sel, static_cast<NSObject*>(url(text).get()));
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
        observeDisplay();
        unsigned heard = m_displayChanges;
        application->setDisplayOn(on);
        EXPECT_TRUE(waitFor([&] { return m_displayChanges > heard; }));
        RunLoop::main().runUntilIdle();
    }

    const RefPtr<SpringBoard> application {SpringBoard::shared()};

private:
    void observeDisplay()
    {
        if (m_observing)
            return;
        m_observing = true;
        CFNotificationCenterAddObserver(
            CFNotificationCenterGetDarwinNotifyCenter(), this,
            [](CFNotificationCenterRef, void* observer, CFStringRef, const void*, CFDictionaryRef) {
                ++static_cast<SpringBoardApp*>(observer)->m_displayChanges;
            },
            NSString::create("com.apple.iokit.hid.displayStatus").get(), nullptr,
            CFNotificationSuspensionBehaviorDeliverImmediately);
    }

    bool m_observing {false};
    unsigned m_displayChanges {0};
};
