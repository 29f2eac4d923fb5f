#pragma once

// One bulletin of the Notification Center: its identifier, title, message
// and the URL a tap opens. A bulletin may belong under another (its parent,
// by identifier); the parent then lists it among its children instead of the
// section listing it as a row.

#include <foundation/NSArray.h>
#include <foundation/NSString.h>
#include <foundation/NSURL.h>

class SBBulletinInfo : public NSObject {
    VM_DECLARE_CLASS(SBBulletinInfo, NSObject)
public:
    static Ref<SBBulletinInfo> create(std::string identifier, std::string title, std::string message = {},
        std::string parentIdentifier = {});

    RefPtr<NSString> identifier() const { return m_identifier; }
    RefPtr<NSString> title() const { return m_title; }
    RefPtr<NSString> message() const { return m_message; }
    RefPtr<NSString> parentIdentifier() const { return m_parentIdentifier; }
    RefPtr<NSURL> defaultActionURL() const { return m_url; }
    void setDefaultActionURL(NSObject* url);
    RefPtr<NSArray> children() const { return NSArray::create(m_children); }
    const NSArray::Objects& childList() const { return m_children; }
    void addChild(NSObject* child);
    bool removeChild(const NSObject* child);

    // Bulletins are the same bulletin when their identifiers are.
    bool isEqual(const NSObject*) const override;
    size_t hash() const override;

protected:
    SBBulletinInfo() = default;

private:
    RefPtr<NSString> m_identifier;
    RefPtr<NSString> m_title;
    RefPtr<NSString> m_message;
    RefPtr<NSString> m_parentIdentifier;
    RefPtr<NSURL> m_url;
    NSArray::Objects m_children;
};
