/*
 * Implements the immutable and the mutable array over a vector of counted references, some of
 * which may be placeholders for objects not yet made. m_holdsDeferred tells whether placeholders
 * may be present; methods that hand out or compare elements first have them replaced, under one
 * lock shared by all arrays. The mutable class raises m_mutations with each change of contents,
 * and enumeration compares that count to notice a change during a loop. Creation from a list and
 * insertion both refuse nil, which the other methods rely on.
 */
#include "NSArray.h"

#include <runtime/Exception.h>

#include <algorithm>
#include <mutex>

#include "NSArrayDeferredElement.h"
#include "NSNull.h"
#include "NSString.h"
#include "ObjectDescription.h"

namespace {

bool equalObjects(const NSObject* a, const NSObject* b)
{
    // The same object matches without a call to isEqual, and two nils are equal; nil on the left
    // against an object is not.
    return a == b || (a && a->isEqual(b));
}

// Held while the objects of deferred elements are made and put in place, so
// that arrays read on several threads make each one once.
std::mutex& deferredLock()
{
    // Never deleted, so arrays read while static objects are being destroyed still find a working
    // lock.
    static std::mutex* lock = new std::mutex;
    return *lock;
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
    b.method<&NSArray::valueForKey>("valueForKey:");
}

NSArray::NSArray(Objects objects)
    : m_objects(std::move(objects))
{
}

void NSArray::makeDeferredObjects() const
{
    std::lock_guard guard(deferredLock());
    // Tested again under the lock, since another thread may have replaced the elements while this
    // one waited. The mutex already orders the access, so a relaxed load is enough.
    if (!m_holdsDeferred.load(std::memory_order_relaxed))
        return;
    // Reading is no change: a loop over the array goes on undisturbed.
    for (auto& element : const_cast<Objects&>(m_objects)) {
        if (NSArrayDeferredElement::isDeferred(element.get()))
            element = static_cast<const NSArrayDeferredElement*>(element.get())->object();
    }
    // Cleared last and with release, so a thread that reads false with acquire also sees the
    // finished elements.
    m_holdsDeferred.store(false, std::memory_order_release);
}

Ref<NSArray> NSArray::create(Objects objects)
{
    checkNoNil(objects, "NSArray");
    return makeRef<NSArray>(std::move(objects));
}

void NSArray::checkNoNil(const Objects& objects, const char* className)
{
    // The first nil is the one reported: a list of an object and two nils names objects[1].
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
    // The instance belongs to the class that received the message, so a subclass gets its own
    // kind. A class not derived from NSArray fails the cast and the answer is nil.
    auto instance = class_createInstance(cls, 0);
    auto* array = dynamic_cast<NSArray*>(instance.get());
    if (!array)
        return nullptr;
    // For nil or an object that is not an array, the new array stays empty.
    if (auto* source = dynamic_cast<const NSArray*>(other))
        array->m_objects = source->objects();
    return array;
}

void NSArray::raiseOutOfRange(const char* selector, NSUInteger index, NSUInteger limit) const
{
    // Reads and removals pass size - 1 as the limit, insertions pass size: with 3 elements the
    // text says [0 .. 2] or [0 .. 3]. On an empty array size - 1 wraps to the largest NSUInteger,
    // but the empty wording leaves it out.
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
    makeDeferredElements();
    if (index >= m_objects.size())
        raiseOutOfRange("objectAtIndex:", index, m_objects.size() - 1);
    return m_objects[index];
}

RefPtr<NSObject> NSArray::firstObject() const
{
    makeDeferredElements();
    return m_objects.empty() ? nullptr : m_objects.front();
}

RefPtr<NSObject> NSArray::lastObject() const
{
    makeDeferredElements();
    return m_objects.empty() ? nullptr : m_objects.back();
}

bool NSArray::containsObject(const NSObject* object) const
{
    return indexOfObject(object) != static_cast<NSUInteger>(NSNotFound);
}

NSUInteger NSArray::indexOfObject(const NSObject* object) const
{
    makeDeferredElements();
    if (object) {
        for (size_t i = 0; i < m_objects.size(); ++i) {
            // The argument receives isEqual, not the element, so its class decides what matches.
            if (equalObjects(object, m_objects[i].get()))
                return i;
        }
    }
    return NSNotFound;
}

RefPtr<NSArray> NSArray::copy() const
{
    // The elements are shared, not copied. For a mutable array the result is an immutable
    // snapshot.
    return create(objects());
}

RefPtr<NSMutableArray> NSArray::mutableCopy() const
{
    return NSMutableArray::create(objects());
}

RefPtr<NSString> NSArray::description() const
{
    return NSString::create(foundation::describeNested(this, 0));
}

RefPtr<NSArray> NSArray::valueForKey(const NSObject* key) const
{
    auto* name = dynamicDowncast<const NSString>(key);
    auto ask = [&](NSObject* object) {
        auto value = msgSend<RefPtr<NSObject>>(object, "valueForKey:"_sel, const_cast<NSObject*>(key));
        // NSNull keeps one value for each element, so positions in the result match those in the
        // array.
        return value ? value : RefPtr<NSObject>(NSNull::null());
    };
    Objects values;
    values.reserve(m_objects.size());
    if (!m_holdsDeferred.load(std::memory_order_acquire)) {
        for (const auto& element : m_objects)
            values.push_back(ask(element.get()));
        // Never nil: NSNull stands for a nil value.
        return makeRef<NSArray>(std::move(values));
    }
    // Under their lock, deferred elements tell what they can as they stand;
    // the objects that must be asked are asked once it is given up, as their
    // answers may read arrays.
    Objects asked;
    {
        std::lock_guard guard(deferredLock());
        for (const auto& element : m_objects) {
            RefPtr<NSObject> value;
            NSObject* object = element.get();
            if (NSArrayDeferredElement::isDeferred(object)) {
                auto* deferred = static_cast<const NSArrayDeferredElement*>(object);
                // A placeholder is asked first for what it can tell without its object. If the key
                // is no string or there is no answer, its object is queued for asking instead. The
                // array keeps the placeholder either way, so the flag stays set.
                value = name ? deferred->valueWithoutMaking(name->utf8()) : nullptr;
                object = value ? nullptr : deferred->object();
            }
            if (object) {
                // Sized at first need and indexed by the place the value will take. If only
                // element 1 of 3 must be asked, asked holds nil, the object, nil, and values[1] is
                // nil until the loop below fills it. If none must be asked, it stays empty and
                // that loop does nothing.
                asked.resize(m_objects.size());
                asked[values.size()] = object;
            }
            values.push_back(std::move(value));
        }
    }
    for (size_t i = 0; i < asked.size(); ++i) {
        // The references in asked keep these objects alive even if an answer changes the array.
        if (asked[i])
            values[i] = ask(asked[i].get());
    }
    return makeRef<NSArray>(std::move(values));
}

bool NSArray::isEqual(const NSObject* other) const
{
    auto* array = dynamic_cast<const NSArray*>(other);
    // Lengths are compared before placeholders are replaced, so arrays of different length make no
    // objects.
    if (!array || array->m_objects.size() != m_objects.size())
        return false;
    makeDeferredElements();
    array->makeDeferredElements();
    return std::equal(m_objects.begin(), m_objects.end(), array->m_objects.begin(),
        [](auto& a, auto& b) { return equalObjects(a.get(), b.get()); });
}

VM_DEFINE_CLASS(NSMutableArray)

void NSMutableArray::registerClass(rt::ClassBuilder<NSMutableArray>& b)
{
    b.method<&NSMutableArray::addObject>("addObject:");
    b.method<&NSMutableArray::addObjectsFromArray>("addObjectsFromArray:");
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

Ref<NSMutableArray> NSMutableArray::createHoldingDeferred(Objects objects)
{
    auto array = create(std::move(objects));
    // Without the flag, makeDeferredObjects would return at once and the placeholders would be
    // handed out as elements.
    array->m_holdsDeferred.store(true, std::memory_order_release);
    return array;
}

void NSMutableArray::addObject(NSObject* object)
{
    // Nil is refused there, so the message names insertObject:atIndex: for addObject: too.
    insertObjectAtIndex(object, m_objects.size());
}

void NSMutableArray::addObjectsFromArray(const NSObject* other)
{
    if (!other)
        return;
    auto* array = dynamicDowncast<const NSArray>(other);
    if (!array)
        rt::raise("NSInvalidArgumentException",
            "*** " + rt::describeMessage(this, "addObjectsFromArray:"_sel)
                + ": array argument is not an NSArray");
    // Adding an empty array is no change, so a loop over this one may go on.
    if (!array->count())
        return;
    ++m_mutations;
    if (array == this) {
        // A vector may not insert a range of itself, as growing moves the elements being read. The
        // copy turns a, b into a, b, a, b. The flag already covers any placeholders, since they
        // are this array's own.
        Objects again = m_objects;
        m_objects.insert(
            m_objects.end(), std::make_move_iterator(again.begin()), std::make_move_iterator(again.end()));
        return;
    }
    if (!array->m_holdsDeferred.load(std::memory_order_acquire)) {
        m_objects.insert(m_objects.end(), array->m_objects.begin(), array->m_objects.end());
        return;
    }
    // Deferred elements stay deferred: each is made once, for every array.
    std::lock_guard guard(deferredLock());
    // The lock keeps another thread from replacing the source's placeholders during the copy.
    m_objects.insert(m_objects.end(), array->m_objects.begin(), array->m_objects.end());
    // Read again, since the source may have been completed between the first test and the lock;
    // the copied elements are then finished objects.
    if (array->m_holdsDeferred.load(std::memory_order_relaxed))
        m_holdsDeferred.store(true, std::memory_order_release);
}

void NSMutableArray::insertObjectAtIndex(NSObject* object, NSUInteger index)
{
    if (!object)
        raiseNilObject("insertObject:atIndex:");
    // An index equal to the size is allowed and appends.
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
    makeDeferredElements();
    // The argument may be held only by this array.
    RefPtr<NSObject> keep = const_cast<NSObject*>(object);
    // Keeps the matches alive until the method returns, so a destructor that reads this array
    // finds it whole and not halfway through erase_if. Every match goes: removing a from a, b, a
    // leaves b.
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
    // The array is empty before the first element is released, so code run by a release sees no
    // half-cleared contents.
    removed.swap(m_objects);
    if (!removed.empty())
        ++m_mutations;
}
