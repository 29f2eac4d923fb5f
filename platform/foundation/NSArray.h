#pragma once

// Ordered collections of objects. As on the platform, an index out of range
// raises NSRangeException, nil put into an array raises
// NSInvalidArgumentException, and an array changed while a loop runs over it
// raises NSGenericException at the loop's next element: each ends the
// process with the platform's reason. An array may hold elements whose
// objects are made when its elements are first read (NSArrayDeferredElement.h):
// every read of an element makes them first, its count does not.

#include <runtime/ClassBuilder.h>

#include <atomic>
#include <vector>

#include "Enumeration.h"
#include "FoundationTypes.h"

class NSMutableArray;
class NSString;

class NSArray : public NSObject {
    VM_DECLARE_CLASS(NSArray, NSObject)
public:
    using Objects = std::vector<RefPtr<NSObject>>;

    // A loop over the array must not change it (Enumeration.h).
    using Iterator = foundation::EnumerationIterator<NSArray, RefPtr<NSObject>>;

    // Raises when an object is nil.
    static Ref<NSArray> create(Objects = {});
    // An instance of the receiving class holding the other array's objects.
    static RefPtr<NSArray> arrayWithArray(Class, const NSObject* array);

    NSUInteger count() const { return m_objects.size(); }
    // Raises when the index is out of range.
    RefPtr<NSObject> objectAtIndex(NSUInteger) const;
    // The object at the index if the array has one there and it is a T, else
    // nil: the count is checked first, as a caller on the platform would.
    template <typename T> RefPtr<T> objectAs(NSUInteger index) const
    {
        makeDeferredElements();
        return index < m_objects.size() ? dynamic_cast<T*>(m_objects[index].get()) : nullptr;
    }
    RefPtr<NSObject> firstObject() const;
    RefPtr<NSObject> lastObject() const;
    bool containsObject(const NSObject*) const;
    // NSNotFound when absent.
    NSUInteger indexOfObject(const NSObject*) const;
    RefPtr<NSArray> copy() const;
    RefPtr<NSMutableArray> mutableCopy() const;
    RefPtr<NSString> description() const;
    // Each element's value for the key (valueForKey:), NSNull for nil.
    RefPtr<NSArray> valueForKey(const NSObject* key) const;

    // The objects as they are now, for reading without a loop over the array.
    const Objects& objects() const
    {
        makeDeferredElements();
        return m_objects;
    }
    Iterator begin() const
    {
        makeDeferredElements();
        return Iterator(this, 0);
    }
    Iterator end() const { return Iterator(this, m_objects.size()); }

    bool isEqual(const NSObject*) const override;
    size_t hash() const override { return m_objects.size(); }

protected:
    NSArray() = default;
    explicit NSArray(Objects objects);

    [[noreturn]] void raiseOutOfRange(const char* selector, NSUInteger index, NSUInteger limit) const;
    [[noreturn]] void raiseNilObject(const char* selector) const;
    static void checkNoNil(const Objects&, const char* className);

    friend Iterator;
    const RefPtr<NSObject>& elementAt(size_t index) const { return m_objects[index]; }
    unsigned long mutationCount() const { return m_mutations; }
    void checkUnchangedSince(unsigned long mutations) const;

    // Before any element is read.
    void makeDeferredElements() const
    {
        if (m_holdsDeferred.load(std::memory_order_acquire))
            makeDeferredObjects();
    }

    Objects m_objects;
    // Counts the changes of a mutable array, as enumeration compares them.
    unsigned long m_mutations {0};

private:
    void makeDeferredObjects() const;

    // Some element may be deferred; cleared, under the deferred elements'
    // lock, once their objects are in place.
    mutable std::atomic<bool> m_holdsDeferred {false};

    friend class NSMutableArray;
};

class NSMutableArray : public NSArray {
    VM_DECLARE_CLASS(NSMutableArray, NSArray)
public:
    // Raises when an object is nil.
    static Ref<NSMutableArray> create(Objects = {});
    // For platform code whose objects include deferred elements.
    static Ref<NSMutableArray> createHoldingDeferred(Objects);

    void addObject(NSObject*);
    // The other array's objects at the end; nil adds nothing, anything but
    // an array raises.
    void addObjectsFromArray(const NSObject*);
    void insertObjectAtIndex(NSObject*, NSUInteger);
    void removeObjectAtIndex(NSUInteger);
    // Removes every object equal to the argument; nil removes nothing.
    void removeObject(const NSObject*);
    void removeAllObjects();

protected:
    NSMutableArray() = default;
    explicit NSMutableArray(Objects objects)
        : NSArray(std::move(objects))
    {
    }
};
