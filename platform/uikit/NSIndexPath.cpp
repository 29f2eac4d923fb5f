#include "NSIndexPath.h"

#include <foundation/NSString.h>

VM_DEFINE_CLASS(NSIndexPath)

void NSIndexPath::registerClass(rt::ClassBuilder<NSIndexPath>& b)
{
    b.classMethod<&NSIndexPath::indexPathForRowInSection>("indexPathForRow:inSection:");
    b.method<&NSIndexPath::row>("row");
    b.method<&NSIndexPath::section>("section");
    b.method<&NSIndexPath::compare>("compare:");
    b.method<&NSIndexPath::description>("description");
}

Ref<NSIndexPath> NSIndexPath::create(NSInteger row, NSInteger section)
{
    return makeRef<NSIndexPath>(row, section);
}

Ref<NSIndexPath> NSIndexPath::reuse(RefPtr<NSIndexPath>&& previous, NSInteger row, NSInteger section)
{
    if (!previous || !previous->isOnlyReferenced() || previous->isa() != classObject())
        return create(row, section);
    previous->m_row = row;
    previous->m_section = section;
    return adoptRef(*previous.leakRef());
}

RefPtr<NSIndexPath> NSIndexPath::indexPathForRowInSection(Class, NSInteger row, NSInteger section)
{
    return create(row, section);
}

NSInteger NSIndexPath::compare(const NSObject* other) const
{
    auto* path = dynamicDowncast<const NSIndexPath>(other);
    if (!path)
        return 1;
    if (m_section != path->m_section)
        return m_section < path->m_section ? -1 : 1;
    if (m_row != path->m_row)
        return m_row < path->m_row ? -1 : 1;
    return 0;
}

RefPtr<NSString> NSIndexPath::description() const
{
    return NSString::create(
        "<NSIndexPath: {" + std::to_string(m_section) + ", " + std::to_string(m_row) + "}>");
}

bool NSIndexPath::isEqual(const NSObject* other) const
{
    auto* path = dynamicDowncast<const NSIndexPath>(other);
    return path && path->m_row == m_row && path->m_section == m_section;
}

size_t NSIndexPath::hash() const
{
    // Negative values wrap in size_t. Section 2, row 5 gives 2000011.
    return size_t(m_section) * 1000003u + size_t(m_row);
}
