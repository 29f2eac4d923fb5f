/*
 * Decides whether a device has a camera by comparing the major number in its model identifier with
 * the lowest one in its family that has a camera. The shared instance is made on first request and
 * passes the current device's model to the static check, which can be called with any model.
 */
#include "ABCapabilitiesManager.h"

#include <runtime/ProcessWide.h>

#include <system/DeviceDescription.h>

#include <charconv>

VM_DEFINE_CLASS(ABCapabilitiesManager)

void ABCapabilitiesManager::registerClass(rt::ClassBuilder<ABCapabilitiesManager>& b)
{
    b.classMethod<&ABCapabilitiesManager::defaultCapabilitiesManager>("defaultCapabilitiesManager");
    b.method<&ABCapabilitiesManager::hasCameraCapability>("hasCameraCapability");
}

RefPtr<ABCapabilitiesManager> ABCapabilitiesManager::defaultCapabilitiesManager(Class)
{
    static constinit rt::ProcessWide<RefPtr<ABCapabilitiesManager>> shared;
    return shared.get([] { return make<ABCapabilitiesManager>(); });
}

BOOL ABCapabilitiesManager::hasCameraCapability() const
{
    return modelHasCamera(device::current().model);
}

bool ABCapabilitiesManager::modelHasCamera(std::string_view model)
{
    // The first major number of each family that has a camera: iPhone3,1 is
    // the iPhone 4, iPad2,1 the iPad 2, iPod4,1 the fourth iPod touch.
    struct Family {
        std::string_view name;
        int firstWithCamera;
    };
    static constexpr Family families[] = {{"iPhone", 3}, {"iPad", 2}, {"iPod", 4}};
    for (auto& family : families) {
        if (!model.starts_with(family.name))
            continue;
        // "iPad2,1" leaves "2,1", which parses as 2 and meets the iPad's minimum; "iPad1,1" does
        // not. Comparing numbers rather than text keeps 10 above 3.
        auto digits = model.substr(family.name.size());
        int major = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), major);
        return error == std::errc() && end != digits.data() && *end == ',' && major >= family.firstWithCamera;
    }
    // A model of a family not in the table counts as having no camera.
    return false;
}
