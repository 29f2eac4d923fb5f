/*
 * Keeps a list of registrations and, on each post, calls those whose name and sender fit, one
 * after another before the post returns. The posting methods that take a name build a notification
 * and end in postNotification, which copies the list under m_lock, tests each entry with matches
 * and hands the fitting ones to deliver. Both removal methods end in removeMatching, which takes
 * entries off the list and flags them, so that a post already under way skips them. Observers are
 * not kept alive, so each must be removed before it goes away.
 */
#include "NSNotificationCenter.h"

#include <runtime/Exception.h>
#include <runtime/Log.h>
#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>

#include <atomic>
#include <string_view>

#include "NSDictionary.h"
#include "NSNotification.h"
#include "NSString.h"

// One registration. The list and the snapshot of a running post share it by shared_ptr, so an
// entry taken off the list stays valid for a post that is still walking over it.
struct NSNotificationCenter::Observation {
    // Only to tell whether the observer is still alive: the centre does not
    // keep it.
    WeakPtr<NSObject> observer;
    // The address and the class name are recorded at registration: removal compares the address,
    // and a post that finds the observer gone can still report both.
    const NSObject* observerIdentity;
    const char* observerClassName;
    SEL selector;
    RefPtr<NSString> name; // nil: every name
    // The sender filter is compared by identity, and only while that sender
    // lives: another object later made at the same address is not it.
    WeakPtr<NSObject> sender;
    const NSObject* senderIdentity; // null: any sender
    // Set by removeMatching under the lock but read by matches without it, hence atomic.
    std::atomic<bool> removed {false};

    bool matches(const NSNotification& notification) const
    {
        if (removed.load(std::memory_order_acquire))
            return false;
        if (name && !name->isEqual(notification.name().get()))
            return false;
        // The recorded address, not the weak reference, tells whether a sender was asked for. Once
        // that sender dies the weak reference reads null, and the registration must then match
        // nothing, not every sender.
        if (!senderIdentity)
            return true;
        auto object = notification.object();
        return object.get() == senderIdentity && sender.get();
    }
};

namespace {

const NSString* asString(const NSObject* object)
{
    return dynamic_cast<const NSString*>(object);
}

// Sends the observer's selector as the platform would, but only in the forms
// a notification handler can have; anything else is logged and skipped.
void deliver(NSObject* observer, SEL selector, NSNotification* notification)
{
    rt::initializeForSend(observer);
    Method method = rt::lookUpMethod(observer->isa(), selector);
    if (!method)
        rt::unrecognizedSelector(observer, selector);
    // Encodings may carry frame offsets ("v24@0:8@16"); only the types count.
    std::string types = method_getTypeEncoding(method);
    // With the digits gone "v24@0:8@16" becomes "v@:@": result 'v', then receiver, selector and
    // one object. A handler that takes no notification leaves "@:" after its result.
    std::erase_if(types, [](char c) { return c >= '0' && c <= '9'; });
    IMP imp = method_getImplementation(method);
    // An empty encoding gives the result '\0', which the test below turns down before anything is
    // called.
    char result = types.empty() ? '\0' : types.front();
    std::string_view arguments = types.empty() ? std::string_view() : std::string_view(types).substr(1);
    bool takesNotification = arguments == "@:@";
    if ((result != 'v' && result != '@') || (!takesNotification && arguments != "@:")) {
        rt::logLine(rt::describeMessage(observer, selector) + ": cannot receive a notification (type \""
            + types + "\")");
        return;
    }
    // Methods that answer an object return it as RefPtr, which changes how
    // they are called.
    if (result == '@') {
        // The returned RefPtr is a temporary, so the handler's answer is let go at the end of the
        // statement.
        if (takesNotification)
            reinterpret_cast<RefPtr<NSObject> (*)(id, SEL, id)>(imp)(observer, selector, notification);
        else
            reinterpret_cast<RefPtr<NSObject> (*)(id, SEL)>(imp)(observer, selector);
    } else if (takesNotification) {
        reinterpret_cast<void (*)(id, SEL, id)>(imp)(observer, selector, notification);
    } else {
        reinterpret_cast<void (*)(id, SEL)>(imp)(observer, selector);
    }
}

} // namespace

VM_DEFINE_CLASS(NSNotificationCenter)

void NSNotificationCenter::registerClass(rt::ClassBuilder<NSNotificationCenter>& b)
{
    using Self = NSNotificationCenter;
    b.classMethod<&Self::defaultCenter>("defaultCenter");
    b.method<&Self::addObserver>("addObserver:selector:name:object:");
    b.method<static_cast<void (Self::*)(const NSObject*)>(&Self::removeObserver)>("removeObserver:");
    b.method<static_cast<void (Self::*)(const NSObject*, const NSObject*, const NSObject*)>(
        &Self::removeObserver)>("removeObserver:name:object:");
    b.method<&Self::postNotification>("postNotification:");
    b.method<static_cast<void (Self::*)(const NSObject*, NSObject*)>(&Self::postNotificationName)>(
        "postNotificationName:object:");
    b.method<static_cast<void (Self::*)(const NSObject*, NSObject*, const NSObject*)>(
        &Self::postNotificationName)>("postNotificationName:object:userInfo:");
}

NSNotificationCenter::NSNotificationCenter() = default;
NSNotificationCenter::~NSNotificationCenter() = default;

RefPtr<NSNotificationCenter> NSNotificationCenter::defaultCenter(Class)
{
    static constinit rt::ProcessWide<RefPtr<NSNotificationCenter>> shared;
    return shared.get([] { return make<NSNotificationCenter>(); });
}

void NSNotificationCenter::addObserver(
    NSObject* observer, SEL selector, const NSObject* name, NSObject* sender)
{
    if (!observer || !selector)
        return;
    // Equal registrations are not merged: adding the same one twice gives two entries and two
    // calls for each post, and one removal takes both away.
    auto observation = std::make_shared<Observation>();
    observation->observer = observer;
    observation->observerIdentity = observer;
    observation->observerClassName = object_getClassName(observer);
    observation->selector = selector;
    // A name that is nil or not a string leaves the filter nil, so the registration hears every
    // name.
    if (auto* string = asString(name))
        observation->name = string->description();
    observation->sender = sender;
    observation->senderIdentity = sender;
    std::lock_guard guard(m_lock);
    m_observations.push_back(std::move(observation));
}

void NSNotificationCenter::removeObserver(const NSObject* observer)
{
    removeMatching(observer, nullptr, nullptr);
}

void NSNotificationCenter::removeObserver(
    const NSObject* observer, const NSObject* name, const NSObject* sender)
{
    removeMatching(observer, asString(name), sender);
}

void NSNotificationCenter::removeMatching(
    const NSObject* observer, const NSString* name, const NSObject* sender)
{
    if (!observer)
        return;
    // Dropped after the lock is released: releasing may run code that posts.
    Observations removed;
    std::lock_guard guard(m_lock);
    std::erase_if(m_observations, [&](const std::shared_ptr<Observation>& observation) {
        // A null name or sender widens the removal; a given one must equal the registration's own
        // filter. Removing an observer for "A" leaves its registration for every name in place,
        // since that one's name is nil.
        bool match = observation->observerIdentity == observer
            && (!name || (observation->name && observation->name->isEqual(name)))
            && (!sender || observation->senderIdentity == sender);
        if (match) {
            observation->removed.store(true, std::memory_order_release);
            removed.push_back(observation);
        }
        return match;
    });
}

void NSNotificationCenter::postNotification(NSNotification* notification)
{
    rt::assertIsMainThread();
    // A null notification arrives here when postNotificationName was given a name that is not a
    // string; such a post does nothing.
    if (!notification || !notification->name())
        return;
    // Holds the notification through the loop, as a handler may drop the last reference held
    // elsewhere.
    RefPtr<NSNotification> keep = notification;
    Observations snapshot;
    {
        // The lock covers only the copy, so handlers run without it and can add, remove or post
        // themselves. An observer added by a handler is not in this snapshot and first hears a
        // later post.
        std::lock_guard guard(m_lock);
        snapshot = m_observations;
    }
    for (auto& observation : snapshot) {
        if (!observation->matches(*notification))
            continue;
        // A strong reference for the length of the call, so a handler that gives up the last other
        // reference to its observer does not destroy it while it runs.
        RefPtr<NSObject> observer = observation->observer.get();
        if (!observer)
            rt::messageToFreedObject(observation->observerClassName, sel_getName(observation->selector),
                observation->observerIdentity, "posting \"" + notification->name()->utf8() + "\"");
        deliver(observer.get(), observation->selector, notification);
    }
}

void NSNotificationCenter::postNotificationName(const NSObject* name, NSObject* sender)
{
    postNotificationName(name, sender, nullptr);
}

void NSNotificationCenter::postNotificationName(
    const NSObject* name, NSObject* sender, const NSObject* userInfo)
{
    auto notification = NSNotification::notificationWithName(nullptr, name, sender, userInfo);
    postNotification(notification.get());
}

void NSNotificationCenter::post(std::string name, NSObject* sender, NSDictionary* userInfo)
{
    postNotification(NSNotification::create(std::move(name), sender, userInfo).get());
}
