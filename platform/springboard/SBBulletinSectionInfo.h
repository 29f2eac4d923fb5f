#pragma once

// A section of the Notification Center: one application's bulletins, newest
// first, under its display name.

#include "SBBulletinInfo.h"

class SBBulletinSectionInfo : public NSObject {
    VM_DECLARE_CLASS(SBBulletinSectionInfo, NSObject)
public:
    static Ref<SBBulletinSectionInfo> create(std::string identifier, std::string displayName);

    RefPtr<NSString> identifier() const { return m_identifier; }
    RefPtr<NSString> displayName() const { return m_displayName; }
    RefPtr<NSArray> bulletins() const { return NSArray::create(m_bulletins); }
    NSArray::Objects& bulletinList() { return m_bulletins; }
    const NSArray::Objects& bulletinList() const { return m_bulletins; }
    // NSNotFound when the section does not hold it.
    NSUInteger indexOfBulletin(const NSObject*) const;

    bool isEqual(const NSObject*) const override;
    size_t hash() const override;

protected:
    SBBulletinSectionInfo() = default;

private:
    RefPtr<NSString> m_identifier;
    RefPtr<NSString> m_displayName;
    NSArray::Objects m_bulletins;
};
