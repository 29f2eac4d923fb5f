#pragma once

// Delivers notifications to observers, synchronously on the posting thread,
// in the order the observers registered. An observation may be limited to one
// name and to one sender; nil means any. Observers are not retained, as on
// the platform: one that is freed without removing itself (in its dealloc)
// takes the process down at the next post it would receive, with the zombie
// report naming its class, the selector and the notification. Observers may
// add or remove observations while a notification is being delivered: those
// removed are not called afterwards, those added are called from the next
// post on.

#include <runtime/ClassBuilder.h>
#include <runtime/WeakPtr.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class NSDictionary;
class NSNotification;
class NSString;

class NSNotificationCenter : public NSObject {
    VM_DECLARE_CLASS(NSNotificationCenter, NSObject)
public:
    static RefPtr<NSNotificationCenter> defaultCenter(Class = nullptr);

    // The selector is sent with the notification as its one argument (a
    // method without an argument is called without it).
    void addObserver(NSObject* observer, SEL, const NSObject* name, NSObject* sender);
    void removeObserver(const NSObject* observer);
    void removeObserver(const NSObject* observer, const NSObject* name, const NSObject* sender);

    void postNotification(NSNotification*);
    void postNotificationName(const NSObject* name, NSObject* sender);
    void postNotificationName(const NSObject* name, NSObject* sender, const NSObject* userInfo);
    void post(std::string name, NSObject* sender = nullptr, NSDictionary* userInfo = nullptr);

    ~NSNotificationCenter() override;

protected:
    NSNotificationCenter();

private:
    struct Observation;
    using Observations = std::vector<std::shared_ptr<Observation>>;

    void removeMatching(const NSObject* observer, const NSString* name, const NSObject* sender);

    std::mutex m_lock;
    Observations m_observations;
};
