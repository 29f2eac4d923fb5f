#pragma once

// The process's own bundle; for now only its identifier, which the host sets.

#include <runtime/ClassBuilder.h>

#include <string>

class NSString;

namespace foundation {

// An empty identifier makes bundleIdentifier answer nil.
void setMainBundleIdentifier(std::string);

} // namespace foundation

class NSBundle : public NSObject {
    VM_DECLARE_CLASS(NSBundle, NSObject)
public:
    static RefPtr<NSBundle> mainBundle(Class = nullptr);
    RefPtr<NSString> bundleIdentifier() const;

protected:
    NSBundle() = default;
};
