#pragma once

// Waiting until what was posted on the Darwin centre has been delivered here.
// A Darwin notification crosses a socket and this process's receiver thread
// before the main run loop runs its observers, so running the loop until idle
// may end before it arrives, and "nothing arrived" proves nothing. A process
// receives what it posts in the order it posted it, so a marker posted after
// the notifications in question is observed after them: once it is, they have
// been. A notification whose observer posts another (a relay) takes one
// marker per hop.

#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <notify/CFNotificationCenter.h>
#include <notify/notify.h>

#include <chrono>
#include <string>
#include <unistd.h>

// False when a marker did not come back within 10 s of real time.
inline bool waitForDarwinDelivery(int hops = 1)
{
    static unsigned markers = 0;
    for (int hop = 0; hop < hops; ++hop) {
        std::string name = "com.tovrel.velmora.test.delivered." + std::to_string(getpid()) + "."
            + std::to_string(++markers);
        bool arrived = false;
        CFNotificationCenterAddObserver(
            CFNotificationCenterGetDarwinNotifyCenter(), &arrived,
            [](CFNotificationCenterRef, void* observer, CFStringRef, const void*, CFDictionaryRef) {
                *static_cast<bool*>(observer) = true;
            },
            NSString::create(name).get(), nullptr, CFNotificationSuspensionBehaviorDeliverImmediately);
        notify_post(name.c_str());
        bool delivered = RunLoop::main().runUntil([&] { return arrived; }, std::chrono::seconds(10));
        CFNotificationCenterRemoveEveryObserver(CFNotificationCenterGetDarwinNotifyCenter(), &arrived);
        if (!delivered)
            return false;
    }
    return true;
}
