/*
 * Holds objects in a vector of strong references and exposes it to the runtime through registered
 * selectors. The mutable class works on the same vector and adds only the operations that change
 * it. Index checks come before each access and share one logging helper, while searches, removal
 * and array comparison share one equality test. Operations that drop elements keep them alive
 * until the vector is settled, because releasing an object can run code that comes back to this
 * array.
 */
#include "NSArray.h"

#include <runtime/Log.h>

#include <algorithm>

#include "NSString.h"
#include "ObjectDescription.h"

namespace {

// The same pointer is equal without asking the object, and two nulls are equal; a null first
// argument never matches an object.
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

RefPtr<NSArray> NSArray::create(Objects objects)
{
    return make<NSArray>(std::move(objects));
}

RefPtr<NSArray> NSArray::arrayWithArray(Class cls, const NSObject* other)
{
    // Created from the receiving class, so the message sent to NSMutableArray gives a mutable
    // array.
    auto instance = class_createInstance(cls, 0);
    auto* array = dynamic_cast<NSArray*>(instance.get());
    if (!array)
        return nullptr;
    // An argument that is nil or not an array leaves the new instance empty.
    if (auto* source = dynamic_cast<const NSArray*>(other))
        array->m_objects = source->m_objects;
    return array;
}

// The limit is the highest index the caller would have accepted: reading index 5 of three elements
// logs "[0 .. 2]", while inserting there logs "[0 .. 3]". For an empty array the limit is not
// printed, so the size() - 1 that callers pass may wrap around.
void NSArray::logOutOfRange(const char* selector, NSUInteger index, NSUInteger limit) const
{
    std::string bounds
        = m_objects.empty() ? "for empty array" : "beyond bounds [0 .. " + std::to_string(limit) + "]";
    rt::logLine(rt::describeMessage(this, sel_registerName(selector)) + ": index " + std::to_string(index)
        + " " + bounds);
}

RefPtr<NSObject> NSArray::objectAtIndex(NSUInteger index) const
{
    if (index >= m_objects.size()) {
        logOutOfRange("objectAtIndex:", index, m_objects.size() - 1);
        return nullptr;
    }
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
    // A nil object is never found. Otherwise the first equal element wins, so duplicates give the
    // lowest index.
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
    // Copies the vector but not the elements: both arrays refer to the same objects, and later
    // changes to one array's membership do not reach the other.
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
    // The cast accepts subclasses, so a mutable and an immutable array with equal elements in the
    // same order are equal. The hash is just the count, which agrees with this.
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
    return makeRef<NSMutableArray>(std::move(objects));
}

void NSMutableArray::addObject(NSObject* object)
{
    // Goes through insertion at the end so that the nil check lives in one place.
    insertObjectAtIndex(object, m_objects.size());
}

void NSMutableArray::insertObjectAtIndex(NSObject* object, NSUInteger index)
{
    if (!object) {
        rt::logLine(rt::describeMessage(this, "insertObject:atIndex:"_sel) + ": object cannot be nil");
        return;
    }
    // An index equal to the count is allowed and appends.
    if (index > m_objects.size()) {
        logOutOfRange("insertObject:atIndex:", index, m_objects.size());
        return;
    }
    m_objects.insert(m_objects.begin() + static_cast<ptrdiff_t>(index), object);
}

void NSMutableArray::removeObjectAtIndex(NSUInteger index)
{
    if (index >= m_objects.size()) {
        logOutOfRange("removeObjectAtIndex:", index, m_objects.size() - 1);
        return;
    }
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
    // Collects the matches so that their last references go only after erase_if has finished
    // moving elements.
    Objects removed;
    std::erase_if(m_objects, [&](auto& element) {
        if (!equalObjects(keep.get(), element.get()))
            return false;
        removed.push_back(element);
        return true;
    });
}

void NSMutableArray::removeAllObjects()
{
    // The array is already empty when the old elements are released at the end of the scope.
    Objects removed;
    removed.swap(m_objects);
}
