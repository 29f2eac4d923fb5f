/*
 * Holds a section's identifier, name and list of bulletins, and finds a bulletin's place in that
 * list. Sections are equal when their identifiers are, so a copy with another name or other
 * bulletins still matches.
 */
#include "SBBulletinSectionInfo.h"

VM_DEFINE_CLASS(SBBulletinSectionInfo)

void SBBulletinSectionInfo::registerClass(rt::ClassBuilder<SBBulletinSectionInfo>& b)
{
    b.method<&SBBulletinSectionInfo::identifier>("identifier");
    b.method<&SBBulletinSectionInfo::displayName>("displayName");
    b.method<&SBBulletinSectionInfo::bulletins>("bulletins");
}

Ref<SBBulletinSectionInfo> SBBulletinSectionInfo::create(std::string identifier, std::string displayName)
{
    auto section = makeRef<SBBulletinSectionInfo>();
    section->m_identifier = NSString::create(std::move(identifier));
    section->m_displayName = NSString::create(std::move(displayName));
    return section;
}

NSUInteger SBBulletinSectionInfo::indexOfBulletin(const NSObject* bulletin) const
{
    // Nil is never found. Callers must compare with NSNotFound before using the result as an
    // index.
    for (size_t i = 0; i < m_bulletins.size(); ++i) {
        if (bulletin && m_bulletins[i]->isEqual(bulletin))
            return i;
    }
    return NSNotFound;
}

bool SBBulletinSectionInfo::isEqual(const NSObject* other) const
{
    auto* section = dynamicDowncast<const SBBulletinSectionInfo>(other);
    return section && section->m_identifier->isEqual(m_identifier.get());
}

size_t SBBulletinSectionInfo::hash() const
{
    // Leaves out the name and bulletins, as isEqual does, so filling a section does not change its
    // hash.
    return m_identifier->hash();
}
