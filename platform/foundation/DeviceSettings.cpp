/*
 * Keeps one process-wide function that reports the device's settings, and fills the gaps in what
 * it answers. The function is swapped and copied under a lock, so it can be replaced while other
 * threads ask for settings.
 */
#include "DeviceSettings.h"

#include <mutex>

namespace foundation {
namespace {

struct Provider {
    std::mutex lock;
    std::function<DeviceSettings()> function;
};

Provider& provider()
{
    static auto* p = new Provider;
    return *p;
}

} // namespace

DeviceSettingsProvider setDeviceSettingsProvider(DeviceSettingsProvider function)
{
    auto& p = provider();
    std::lock_guard guard(p.lock);
    // The parameter now holds the replaced provider, which is what gets returned.
    std::swap(p.function, function);
    return function;
}

DeviceSettings deviceSettings()
{
    std::function<DeviceSettings()> function;
    {
        auto& p = provider();
        std::lock_guard guard(p.lock);
        function = p.function;
    }
    // Called outside the lock: the provider takes the device's own lock.
    DeviceSettings settings = function ? function() : DeviceSettings {};
    if (settings.localeIdentifier.empty())
        settings.localeIdentifier = "en_US";
    // Must follow the locale default, since it cuts the language from it: "en_US" gives "en", and
    // "fr", with no underscore, stays whole.
    if (settings.language.empty())
        settings.language = settings.localeIdentifier.substr(0, settings.localeIdentifier.find('_'));
    if (settings.timeZoneName.empty())
        settings.timeZoneName = "UTC";
    return settings;
}

} // namespace foundation
