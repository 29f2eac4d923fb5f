#pragma once

// What the device can do, from its model.

#include <runtime/ClassBuilder.h>

#include <string_view>

class ABCapabilitiesManager : public NSObject {
    VM_DECLARE_CLASS(ABCapabilitiesManager, NSObject)
public:
    static RefPtr<ABCapabilitiesManager> defaultCapabilitiesManager(Class = nullptr);
    BOOL hasCameraCapability() const;

    // iPhone 4, iPad 2, iPod touch (4th generation) and every later model.
    static bool modelHasCamera(std::string_view model);

protected:
    ABCapabilitiesManager() = default;
};
