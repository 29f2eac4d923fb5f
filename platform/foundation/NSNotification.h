#pragma once

// A named event with the object that sent it and optional details.

#include <runtime/ClassBuilder.h>

#include <string>

class NSDictionary;
class NSString;

class NSNotification : public NSObject {
    VM_DECLARE_CLASS(NSNotification, NSObject)
public:
    static RefPtr<NSNotification> create(
        RefPtr<NSString> name, NSObject* object = nullptr, NSDictionary* userInfo = nullptr);
    static Ref<NSNotification> create(
        std::string name, NSObject* object = nullptr, NSDictionary* userInfo = nullptr);
    // Nil when the name is not a string.
    static RefPtr<NSNotification> notificationWithName(
        Class, const NSObject* name, NSObject* object, const NSObject* userInfo);

    RefPtr<NSString> name() const;
    RefPtr<NSObject> object() const { return m_object; }
    RefPtr<NSDictionary> userInfo() const;

protected:
    NSNotification();
    NSNotification(RefPtr<NSString> name, RefPtr<NSObject> object, RefPtr<NSDictionary> userInfo);

private:
    RefPtr<NSString> m_name;
    RefPtr<NSObject> m_object;
    RefPtr<NSDictionary> m_userInfo;
};
