/*
 * Passes telephony notifications from any posting thread to observers on the main thread. A post
 * holds its name and user info in a block on the main run loop, and the observer list is consulted
 * when that block runs. The free functions guard the one shared centre: adding and removing first
 * check that the handle is really this centre, while posting goes straight to it.
 */
#include "CTTelephonyCenter.h"

#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/RunLoop.h>
#include <runtime/ProcessWide.h>

#include <atomic>

#include "NotificationCenter.h"

namespace {

class TelephonyCenter final : public CFNotificationCenter {
public:
    void addObserver(const void* observer, CFNotificationCallback callback, CFStringRef name,
        const void* object, CFNotificationSuspensionBehavior behavior) override
    {
        // A nil name is stored as nullopt, which keeps "every name" apart from any real name, even
        // an empty one.
        m_observers.add(
            {observer, name ? std::optional(name->utf8()) : std::nullopt, object, behavior}, callback);
    }

    void removeObserver(const void* observer, CFStringRef name, const void* object) override
    {
        m_observers.remove(observer, name ? std::optional(name->utf8()) : std::nullopt, object);
    }

    void post(CFStringRef name, CFDictionaryRef userInfo) override
    {
        if (!name)
            return;
        // Held until the main thread delivers, whichever thread posted.
        RefPtr<const NSString> heldName = name;
        RefPtr<const NSDictionary> heldUserInfo = userInfo;
        // Queued even when the poster is on the main thread, so post returns before its observers
        // are called and a caller may hold its own locks.
        RunLoop::main().dispatch([this, heldName, heldUserInfo] {
            m_observers.deliver(this, heldName.get(), heldUserInfo.get());
        });
    }
};

// Set by the host for the process it starts, so kept apart from the centre.
std::atomic<bool> s_available {true};

// Its deliveries still queued when the process ends are dropped before it ends.
constinit rt::ProcessWide<TelephonyCenter> s_center;

TelephonyCenter& center()
{
    return s_center.get([] { return TelephonyCenter(); });
}

bool isTelephonyCenter(CFNotificationCenterRef handle)
{
    // Compares with the centre as it stands instead of going through center(), which would build
    // one. The null test comes first so that a null handle can never match.
    return handle && handle == s_center.existing();
}

} // namespace

CFNotificationCenterRef CTTelephonyCenterGetDefault()
{
    return s_available ? &center() : nullptr;
}

void CTTelephonyCenterAddObserver(CFNotificationCenterRef handle, const void* observer,
    CFNotificationCallback callback, CFStringRef name, const void* object,
    CFNotificationSuspensionBehavior behavior)
{
    // Availability is not asked here, so a handle obtained before the centre was turned off can
    // still register.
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
    // Nil for both name and object widens the removal to everything this observer registered; the
    // handle and observer checks are made in the call.
    CTTelephonyCenterRemoveObserver(handle, observer, nullptr, nullptr);
}

void CTTelephonyCenterPostNotification(CFStringRef name, CFDictionaryRef userInfo)
{
    // Works whether or not the centre is handed out, and builds it if nobody has asked for it yet.
    center().post(name, userInfo);
}

namespace telephony {

void setCenterAvailable(bool available)
{
    s_available = available;
}

bool isCenterAvailable()
{
    return s_available;
}

std::vector<notify::ObserverInfo> observers()
{
    return center().observers().observers();
}

} // namespace telephony
