/*
 * Keeps distinct objects in a vector, in the order given, and finds them by linear search with
 * isEqual rather than by hash.
 */
#include "NSSet.h"

#include <runtime/Exception.h>

#include <algorithm>

#include "NSArray.h"

VM_DEFINE_CLASS(NSSet)

void NSSet::registerClass(rt::ClassBuilder<NSSet>& b)
{
    b.method<&NSSet::count>("count");
    b.method<&NSSet::anyObject>("anyObject");
    b.method<&NSSet::containsObject>("containsObject:");
    b.method<&NSSet::allObjects>("allObjects");
}

Ref<NSSet> NSSet::create(const Objects& objects)
{
    auto set = makeRef<NSSet>();
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i])
            rt::raise("NSInvalidArgumentException",
                "*** -[NSSet initWithObjects:count:]: attempt to insert nil object from objects["
                    + std::to_string(i) + "]");
        // Each object is compared with those already kept, so building a large set takes quadratic
        // time.
        if (!set->containsObject(objects[i].get()))
            set->m_objects.push_back(objects[i]);
    }
    return set;
}

RefPtr<NSObject> NSSet::anyObject() const
{
    return m_objects.empty() ? nullptr : m_objects.front();
}

bool NSSet::containsObject(const NSObject* object) const
{
    // Identity is tried first, which also finds an object that is not equal to itself, such as a
    // NaN number. Nil is never contained.
    return object && std::any_of(m_objects.begin(), m_objects.end(), [&](const RefPtr<NSObject>& element) {
        return element.get() == object || element->isEqual(object);
    });
}

RefPtr<NSArray> NSSet::allObjects() const
{
    return NSArray::create(m_objects);
}
