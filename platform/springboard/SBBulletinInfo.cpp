/*
 * Holds a bulletin's contents and the replies listed under it. Identity rests on the identifier
 * alone, and the child list, the feed's searches and its replacements all depend on that.
 */
#include "SBBulletinInfo.h"

#include <algorithm>

VM_DEFINE_CLASS(SBBulletinInfo)

void SBBulletinInfo::registerClass(rt::ClassBuilder<SBBulletinInfo>& b)
{
    b.method<&SBBulletinInfo::identifier>("identifier");
    b.method<&SBBulletinInfo::title>("title");
    b.method<&SBBulletinInfo::message>("message");
    b.method<&SBBulletinInfo::parentIdentifier>("parentIdentifier");
    b.method<&SBBulletinInfo::defaultActionURL>("defaultActionURL");
    b.method<&SBBulletinInfo::setDefaultActionURL>("setDefaultActionURL:");
    b.method<&SBBulletinInfo::children>("children");
}

Ref<SBBulletinInfo> SBBulletinInfo::create(
    std::string identifier, std::string title, std::string message, std::string parentIdentifier)
{
    auto bulletin = makeRef<SBBulletinInfo>();
    bulletin->m_identifier = NSString::create(std::move(identifier));
    bulletin->m_title = NSString::create(std::move(title));
    bulletin->m_message = NSString::create(std::move(message));
    // The parent stays nil when none is given, which is how the feed tells a row from a reply. An
    // empty message, by contrast, is an empty string.
    if (!parentIdentifier.empty())
        bulletin->m_parentIdentifier = NSString::create(std::move(parentIdentifier));
    return bulletin;
}

void SBBulletinInfo::setDefaultActionURL(NSObject* url)
{
    // Anything other than a URL, nil included, clears the one set before.
    m_url = dynamicDowncast<NSURL>(url);
}

void SBBulletinInfo::addChild(NSObject* child)
{
    // Children keep the order they were added in. One with an identifier already listed is
    // ignored, and the earlier object stays.
    if (child
        && std::none_of(m_children.begin(), m_children.end(), [&](auto& c) { return c->isEqual(child); }))
        m_children.push_back(child);
}

bool SBBulletinInfo::removeChild(const NSObject* child)
{
    return std::erase_if(m_children, [&](auto& c) { return c->isEqual(child); }) > 0;
}

bool SBBulletinInfo::isEqual(const NSObject* other) const
{
    auto* bulletin = dynamicDowncast<const SBBulletinInfo>(other);
    return bulletin && bulletin->m_identifier->isEqual(m_identifier.get());
}

size_t SBBulletinInfo::hash() const
{
    // Follows isEqual: equal identifiers must give equal hashes.
    return m_identifier->hash();
}
