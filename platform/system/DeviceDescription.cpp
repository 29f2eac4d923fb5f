#include "DeviceDescription.h"

#include <foundation/DeviceRoot.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>

#include <mutex>

namespace device {
namespace {

struct State {
    std::mutex lock;
    std::string root; // the root the description was read from
    DeviceDescription description;
    bool loaded {false};
};

State& state()
{
    // Never deleted, so a caller that runs during static destruction still finds a live lock and
    // description.
    static auto* s = new State;
    return *s;
}

DeviceDescription read()
{
    DeviceDescription device;
    auto plist = dynamicDowncast<NSDictionary>(PropertyList::read(deviceDescriptionPath));
    if (!plist)
        return device;
    auto text = [&](const char* key) {
        auto value = plist->get<NSString>(key);
        return value ? value->utf8() : std::string();
    };
    auto number = [&](const char* key, double fallback) {
        auto value = plist->get<NSNumber>(key);
        return value ? value->doubleValue() : fallback;
    };
    device.name = text("DeviceName");
    device.model = text("Model");
    device.deviceClass = text("DeviceClass");
    device.systemVersion = text("SystemVersion");
    device.locale = text("Locale");
    device.language = text("Language");
    device.timeZone = text("TimeZone");
    device.orientation = text("Orientation");
    device.screenWidth = number("ScreenWidth", 0);
    device.screenHeight = number("ScreenHeight", 0);
    device.screenScale = number("ScreenScale", 1);
    device.passcode = text("Passcode");
    device.passcodeAlertDeactivatesFirst = number("PasscodeAlertDeactivatesFirst", 0) != 0;
    device.placedCallSeconds = number("PlacedCallSeconds", device.placedCallSeconds);
    return device;
}

} // namespace

DeviceDescription current()
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    std::string root = foundation::deviceRoot();
    if (!s.loaded || s.root != root) {
        s.description = read();
        s.root = root;
        // Set even when read() found no dictionary, so the defaults are then kept and the file is
        // not tried again on each call.
        s.loaded = true;
    }
    return s.description;
}

void reload()
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.loaded = false;
}

void setCurrent(const DeviceDescription& description)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.description = description;
    // The root is stored too; with a stale one the next current() would read the file over this
    // description.
    s.root = foundation::deviceRoot();
    s.loaded = true;
}

} // namespace device
