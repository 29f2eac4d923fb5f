#include "DarwinNotifyCenter.h"

#include <foundation/NSString.h>
#include <runtime/Log.h>
#include <runtime/ProcessWide.h>

#include <mutex>

#include "DarwinDatagram.h"
#include "DarwinReceiver.h"
#include "DarwinSender.h"
#include "NotificationCenter.h"

namespace notify {
namespace {

void deliver(const std::string& name);

class DarwinNotifyCenter final : public CFNotificationCenter {
public:
    void addObserver(const void* observer, CFNotificationCallback callback, CFStringRef name,
        const void* object, CFNotificationSuspensionBehavior behavior) override
    {
        if (!name || !isValidNotificationName(name->utf8())) {
            rt::logLine("Darwin notifications: an observer must name a valid notification; ignored");
            return;
        }
        std::lock_guard guard(m_listeningLock);
        m_observers.add({observer, name->utf8(), object, behavior}, callback);
        startListening(deliver);
    }

    void removeObserver(const void* observer, CFStringRef name, const void* object) override
    {
        std::lock_guard guard(m_listeningLock);
        m_observers.remove(observer, name ? std::optional(name->utf8()) : std::nullopt, object);
        // Posters need not send to a process that no longer listens.
        if (m_observers.isEmpty())
            stopListening();
    }

    void post(CFStringRef name, CFDictionaryRef) override { postDarwinNotification(name->utf8()); }

    // Follows a device root that changed since the observers registered.
    void followDeviceRoot()
    {
        std::lock_guard guard(m_listeningLock);
        if (!m_observers.isEmpty())
            startListening(deliver);
    }

private:
    // Keeps whether this process listens in step with whether it has
    // observers when threads add and remove at once.
    std::mutex m_listeningLock;
};

DarwinNotifyCenter& center()
{
    // Deliveries look it up when they run on the main thread.
    static constinit rt::ProcessWide<DarwinNotifyCenter> instance;
    return instance.get([] { return DarwinNotifyCenter(); });
}

void deliver(const std::string& name)
{
    center().observers().deliver(&center(), NSString::create(name).get(), nullptr);
}

} // namespace

CFNotificationCenterRef darwinNotifyCenter()
{
    return &center();
}

std::vector<ObserverInfo> darwinObservers()
{
    return center().observers().observers();
}

bool postDarwinNotification(std::string_view name)
{
    center().followDeviceRoot();
    return sendToListeners(name);
}

} // namespace notify
