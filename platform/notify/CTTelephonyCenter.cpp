/*
 * Keeps one centre for the process, posted to from any thread while its callbacks run on the main
 * run loop. A post waits there as a queued block and only then goes through the observer list, so
 * who receives it is settled at delivery, not at posting. The availability flag decides only
 * whether the default handle is given out; adding, removing and posting do not consult it.
 */
#include "CTTelephonyCenter.h"

#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>

#include <atomic>

#include "NotificationCenter.h"

namespace {

class TelephonyCenter final : public CFNotificationCenter {
public:
    void addObserver(const void* observer, CFNotificationCallback callback, CFStringRef name,
        const void* object, CFNotificationSuspensionBehavior behavior) override
    {
        // A null name becomes nullopt, which the list matches against every posted name.
        m_observers.add(
            {observer, name ? std::optional(name->utf8()) : std::nullopt, object, behavior}, callback);
    }

    void removeObserver(const void* observer, CFStringRef name, const void* object) override
    {
        // Here nullopt widens the removal to all of the observer's names, its null-name
        // observation included.
        m_observers.remove(observer, name ? std::optional(name->utf8()) : std::nullopt, object);
    }

    void post(CFStringRef name, CFDictionaryRef userInfo) override
    {
        if (!name)
            return;
        // Held until the main thread delivers, whichever thread posted.
        RefPtr<const NSString> heldName = name;
        RefPtr<const NSDictionary> heldUserInfo = userInfo;
        // The block may run long after post returns; capturing this relies on the centre never
        // being destroyed.
        RunLoop::main().dispatch([this, heldName, heldUserInfo] {
            m_observers.deliver(this, heldName.get(), heldUserInfo.get());
        });
    }

    bool isAvailable() const { return m_available; }
    void setAvailable(bool available) { m_available = available; }

private:
    // Atomic because it is read and set with no lock held.
    std::atomic<bool> m_available {true};
};

TelephonyCenter& center()
{
    // Never destroyed: deliveries may still be queued at exit.
    static auto* instance = new TelephonyCenter;
    return *instance;
}

bool isTelephonyCenter(CFNotificationCenterRef handle)
{
    // Compares addresses, so a null handle fails as well as another centre's.
    return handle == &center();
}

} // namespace

CFNotificationCenterRef CTTelephonyCenterGetDefault()
{
    return center().isAvailable() ? &center() : nullptr;
}

void CTTelephonyCenterAddObserver(CFNotificationCenterRef handle, const void* observer,
    CFNotificationCallback callback, CFStringRef name, const void* object,
    CFNotificationSuspensionBehavior behavior)
{
    if (isTelephonyCenter(handle) && callback)
        center().addObserver(observer, callback, name, object, behavior);
}

void CTTelephonyCenterRemoveObserver(
    CFNotificationCenterRef handle, const void* observer, CFStringRef name, const void* object)
{
    if (isTelephonyCenter(handle) && observer)
        center().removeObserver(observer, name, object);
}

void CTTelephonyCenterRemoveEveryObserver(CFNotificationCenterRef handle, const void* observer)
{
    CTTelephonyCenterRemoveObserver(handle, observer, nullptr, nullptr);
}

void CTTelephonyCenterPostNotification(CFStringRef name, CFDictionaryRef userInfo)
{
    center().post(name, userInfo);
}

namespace telephony {

void setCenterAvailable(bool available)
{
    center().setAvailable(available);
}

bool isCenterAvailable()
{
    return center().isAvailable();
}

std::vector<notify::ObserverInfo> observers()
{
    return center().observers().observers();
}

} // namespace telephony
