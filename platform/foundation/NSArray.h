#pragma once

// Ordered collections of objects. An index out of range, or a nil object
// where one is needed, answers nil or does nothing and writes a log line.

#include <runtime/ClassBuilder.h>

#include <vector>

#include "FoundationTypes.h"

class NSMutableArray;
class NSString;

class NSArray : public NSObject {
    VM_DECLARE_CLASS(NSArray, NSObject)
public:
    using Objects = std::vector<RefPtr<NSObject>>;

    static RefPtr<NSArray> create(Objects = {});
    // An instance of the receiving class holding the other array's objects.
    static RefPtr<NSArray> arrayWithArray(Class, const NSObject* array);

    NSUInteger count() const { return m_objects.size(); }
    RefPtr<NSObject> objectAtIndex(NSUInteger) const;
    template <typename T> RefPtr<T> objectAs(NSUInteger index) const
    {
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

    const Objects& objects() const { return m_objects; }
    Objects::const_iterator begin() const { return m_objects.begin(); }
    Objects::const_iterator end() const { return m_objects.end(); }

    bool isEqual(const NSObject*) const override;
    size_t hash() const override { return m_objects.size(); }

protected:
    NSArray() = default;
    explicit NSArray(Objects objects)
        : m_objects(std::move(objects))
    {
    }

    // Writes the platform's out-of-range log line for this message.
    void logOutOfRange(const char* selector, NSUInteger index, NSUInteger limit) const;

    Objects m_objects;
};

class NSMutableArray : public NSArray {
    VM_DECLARE_CLASS(NSMutableArray, NSArray)
public:
    static Ref<NSMutableArray> create(Objects = {});

    void addObject(NSObject*);
    void insertObjectAtIndex(NSObject*, NSUInteger);
    void removeObjectAtIndex(NSUInteger);
    // Removes every object equal to the argument.
    void removeObject(const NSObject*);
    void removeAllObjects();

protected:
    NSMutableArray() = default;
    explicit NSMutableArray(Objects objects)
        : NSArray(std::move(objects))
    {
    }
};
