#pragma once

// A finger on the passcode entry that is shown (the application's, else the
// lock screen's own).

#include <springboard/SBLockScreenManager.h>

#include "support/Touches.h"

inline RefPtr<SBUIPasscodeLockView> shownPasscodeEntry()
{
    auto manager = SBLockScreenManager::sharedInstance();
    if (auto alert = manager->passcodeAlert())
        return alert->passcodeView();
    auto lockScreen = manager->lockScreenViewController();
    return lockScreen->isPasscodeLockVisible() ? lockScreen->passcodeView() : nullptr;
}

// The entry's Cancel button; NO when no entry is shown.
inline bool tapPasscodeCancel()
{
    auto entry = shownPasscodeEntry();
    return entry && touches::tap(entry->cancelButton().get());
}
