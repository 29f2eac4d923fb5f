#pragma once

// The process's user defaults, as far as the system uses them: the shared
// object and synchronize. Preference values are written through at once by
// whoever stores them, so there is never anything left to flush.

#include <runtime/ClassBuilder.h>

class NSUserDefaults : public NSObject {
    VM_DECLARE_CLASS(NSUserDefaults, NSObject)
public:
    static RefPtr<NSUserDefaults> standardUserDefaults(Class = nullptr);
    bool synchronize() { return true; }

protected:
    NSUserDefaults() = default;
};
