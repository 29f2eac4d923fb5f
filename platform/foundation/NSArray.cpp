#include "NSArray.h"

#include <runtime/Exception.h>

#include <algorithm>

#include "NSString.h"
#include "ObjectDescription.h"

namespace {

bool equalObjects(const NSObject* a, const NSObject* b)
{
    return a == b || (a && a->isEqual(b));
}

} // namespace

VM_DEFINE_CLASS(NSArray)

void NSArray::registerClass(rt::ClassBuilder<NSArray>& b)
{
    b.classMethod<&NSArray::arrayWithArray>("arrayWithArray:");
    b.method<&NSArray::count>("count");
    b.method<&NSArray::objectAtIndex>("objectAtIndex:");
    b.method<&NSArray::firstObject>("firstObject");
    b.method<&NSArray::lastObject>("lastObject");
    b.method<&NSArray::containsObject>("containsObject:");
    b.method<&NSArray::indexOfObject>("indexOfObject:");
    b.method<&NSArray::copy>("copy");
    b.method<&NSArray::mutableCopy>("mutableCopy");
    b.method<&NSArray::description>("description");
}

Ref<NSArray> NSArray::create(Objects objects)
{
    checkNoNil(objects, "NSArray");
    return makeRef<NSArray>(std::move(objects));
}

void NSArray::checkNoNil(const Objects& objects, const char* className)
{
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i])
            rt::raise("NSInvalidArgumentException",
                std::string("*** -[") + className
                    + " initWithObjects:count:]: attempt to insert nil object from objects["
                    + std::to_string(i) + "]");
    }
}

RefPtr<NSArray> NSArray::arrayWithArray(Class cls, const NSObject* other)
{
    auto instance = class_createInstance(cls, 0);
    auto* array = dynamic_cast<NSArray*>(instance.get());
    if (!array)
        return nullptr;
    if (auto* source = dynamic_cast<const NSArray*>(other))
        array->m_objects = source->m_objects;
    return array;
}

void NSArray::raiseOutOfRange(const char* selector, NSUInteger index, NSUInteger limit) const
{
    std::string bounds = m_objects.empty() ? "beyond bounds for empty array"
                                           : "beyond bounds [0 .. " + std::to_string(limit) + "]";
    rt::raise("NSRangeException",
        "*** " + rt::describeMessage(this, sel_registerName(selector)) + ": index " + std::to_string(index)
            + " " + bounds);
}

void NSArray::raiseNilObject(const char* selector) const
{
    rt::raise("NSInvalidArgumentException",
        "*** " + rt::describeMessage(this, sel_registerName(selector)) + ": object cannot be nil");
}

void NSArray::checkUnchangedSince(unsigned long mutations) const
{
    if (mutations != m_mutations)
        rt::raise("NSGenericException",
            "*** Collection " + rt::objectLabel(this) + " was mutated while being enumerated.");
}

RefPtr<NSObject> NSArray::objectAtIndex(NSUInteger index) const
{
    if (index >= m_objects.size())
        raiseOutOfRange("objectAtIndex:", index, m_objects.size() - 1);
    return m_objects[index];
}

RefPtr<NSObject> NSArray::firstObject() const
{
    return m_objects.empty() ? nullptr : m_objects.front();
}

RefPtr<NSObject> NSArray::lastObject() const
{
    return m_objects.empty() ? nullptr : m_objects.back();
}

bool NSArray::containsObject(const NSObject* object) const
{
    return indexOfObject(object) != static_cast<NSUInteger>(NSNotFound);
}

NSUInteger NSArray::indexOfObject(const NSObject* object) const
{
    if (object) {
        for (size_t i = 0; i < m_objects.size(); ++i) {
            if (equalObjects(object, m_objects[i].get()))
                return i;
        }
    }
    return NSNotFound;
}

RefPtr<NSArray> NSArray::copy() const
{
    return create(m_objects);
}

RefPtr<NSMutableArray> NSArray::mutableCopy() const
{
    return NSMutableArray::create(m_objects);
}

RefPtr<NSString> NSArray::description() const
{
    return NSString::create(foundation::describeNested(this, 0));
}

bool NSArray::isEqual(const NSObject* other) const
{
    auto* array = dynamic_cast<const NSArray*>(other);
    if (!array || array->m_objects.size() != m_objects.size())
        return false;
    return std::equal(m_objects.begin(), m_objects.end(), array->m_objects.begin(),
        [](auto& a, auto& b) { return equalObjects(a.get(), b.get()); });
}

VM_DEFINE_CLASS(NSMutableArray)

void NSMutableArray::registerClass(rt::ClassBuilder<NSMutableArray>& b)
{
    b.method<&NSMutableArray::addObject>("addObject:");
    b.method<&NSMutableArray::insertObjectAtIndex>("insertObject:atIndex:");
    b.method<&NSMutableArray::removeObjectAtIndex>("removeObjectAtIndex:");
    b.method<&NSMutableArray::removeObject>("removeObject:");
    b.method<&NSMutableArray::removeAllObjects>("removeAllObjects");
}

Ref<NSMutableArray> NSMutableArray::create(Objects objects)
{
    checkNoNil(objects, "NSMutableArray");
    return makeRef<NSMutableArray>(std::move(objects));
}

void NSMutableArray::addObject(NSObject* object)
{
    insertObjectAtIndex(object, m_objects.size());
}

void NSMutableArray::insertObjectAtIndex(NSObject* object, NSUInteger index)
{
    if (!object)
        raiseNilObject("insertObject:atIndex:");
    if (index > m_objects.size())
        raiseOutOfRange("insertObject:atIndex:", index, m_objects.size());
    ++m_mutations;
    m_objects.insert(m_objects.begin() + static_cast<ptrdiff_t>(index), object);
}

void NSMutableArray::removeObjectAtIndex(NSUInteger index)
{
    if (index >= m_objects.size())
        raiseOutOfRange("removeObjectAtIndex:", index, m_objects.size() - 1);
    ++m_mutations;
    // Released only once the array is consistent again.
    RefPtr<NSObject> removed = std::move(m_objects[index]);
    m_objects.erase(m_objects.begin() + static_cast<ptrdiff_t>(index));
}

void NSMutableArray::removeObject(const NSObject* object)
{
    if (!object)
        return;
    // The argument may be held only by this array.
    RefPtr<NSObject> keep = const_cast<NSObject*>(object);
    Objects removed;
    std::erase_if(m_objects, [&](auto& element) {
        if (!equalObjects(keep.get(), element.get()))
            return false;
        removed.push_back(element);
        return true;
    });
    if (!removed.empty())
        ++m_mutations;
}

void NSMutableArray::removeAllObjects()
{
    Objects removed;
    removed.swap(m_objects);
    if (!removed.empty())
        ++m_mutations;
}
