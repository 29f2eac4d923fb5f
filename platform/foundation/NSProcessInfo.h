#pragma once

// Facts about the running process; its name is the one the host gave the
// runtime (rt::setProcessName), which log lines carry too.

#include <runtime/ClassBuilder.h>

class NSString;

class NSProcessInfo : public NSObject {
    VM_DECLARE_CLASS(NSProcessInfo, NSObject)
public:
    static RefPtr<NSProcessInfo> processInfo(Class = nullptr);
    RefPtr<NSString> processName() const;

protected:
    NSProcessInfo() = default;
};
