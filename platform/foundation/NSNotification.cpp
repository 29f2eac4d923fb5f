/*
 * Carries an event's name, its sender and optional details from the poster to the observers,
 * holding a reference to each for as long as it lives. Where the name comes in as an object, a
 * missing one gives nil instead of a notification, so callers must check; the std::string form
 * makes its own name object.
 */
#include "NSNotification.h"

#include "NSDictionary.h"
#include "NSString.h"

VM_DEFINE_CLASS(NSNotification)

void NSNotification::registerClass(rt::ClassBuilder<NSNotification>& b)
{
    b.classMethod<&NSNotification::notificationWithName>("notificationWithName:object:userInfo:");
    b.method<&NSNotification::name>("name");
    b.method<&NSNotification::object>("object");
    b.method<&NSNotification::userInfo>("userInfo");
}

// The name is an empty string, not nil, so name() has an object to answer.
NSNotification::NSNotification()
    : m_name(NSString::create(""))
{
}

NSNotification::NSNotification(RefPtr<NSString> name, RefPtr<NSObject> object, RefPtr<NSDictionary> userInfo)
    : m_name(std::move(name))
    , m_object(std::move(object))
    , m_userInfo(std::move(userInfo))
{
}

RefPtr<NSNotification> NSNotification::create(RefPtr<NSString> name, NSObject* object, NSDictionary* userInfo)
{
    if (!name)
        return nullptr;
    return make<NSNotification>(std::move(name), object, userInfo);
}

Ref<NSNotification> NSNotification::create(std::string name, NSObject* object, NSDictionary* userInfo)
{
    return makeRef<NSNotification>(NSString::create(std::move(name)), object, userInfo);
}

RefPtr<NSString> NSNotification::name() const
{
    return m_name;
}

RefPtr<NSDictionary> NSNotification::userInfo() const
{
    return m_userInfo;
}

RefPtr<NSNotification> NSNotification::notificationWithName(
    Class, const NSObject* name, NSObject* object, const NSObject* userInfo)
{
    // Only a wrong name stops the notification: a userInfo that is not a dictionary becomes nil.
    auto* string = dynamic_cast<const NSString*>(name);
    auto* info = dynamic_cast<const NSDictionary*>(userInfo);
    // The cast is there because the field is a non-const reference; nothing here changes the
    // dictionary.
    return string ? create(string->description(), object, const_cast<NSDictionary*>(info)) : nullptr;
}
