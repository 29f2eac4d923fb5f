#pragma once

// The home screen's UI controller. It hears every change of the device's
// lock state as _deviceLockStateChanged: (sent through the runtime, so a
// plug-in may hook it), with the state under "kSBNotificationKeyState" in the
// notification's user info: 0 unlocked, 1 locked.

#include <runtime/ClassBuilder.h>

#include <foundation/FoundationTypes.h>

class NSNotification;

inline constexpr const char* SBNotificationKeyState = "kSBNotificationKeyState";
inline constexpr const char* SBDeviceLockStateChangedNotification = "SBDeviceLockStateChangedNotification";

class SBUIController : public NSObject {
    VM_DECLARE_CLASS(SBUIController, NSObject)
public:
    static RefPtr<SBUIController> sharedInstance(Class = nullptr);

    // Sends _deviceLockStateChanged: to the shared controller.
    static void announceLockState(bool locked);

    void deviceLockStateChanged(NSNotification*);
    // The state the last change carried; -1 before the first.
    NSInteger lastLockState() const { return m_lastLockState; }

protected:
    SBUIController() = default;

private:
    NSInteger m_lastLockState {-1};
};
