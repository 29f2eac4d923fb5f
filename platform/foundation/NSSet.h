#pragma once

// An unordered collection of distinct objects, as the platform hands touches
// to a responder: objects that are equal (isEqual:) are kept once, nil
// raises NSInvalidArgumentException, and anyObject of an empty set is nil.

#include <runtime/ClassBuilder.h>

#include <vector>

#include "FoundationTypes.h"

class NSArray;

class NSSet : public NSObject {
    VM_DECLARE_CLASS(NSSet, NSObject)
public:
    using Objects = std::vector<RefPtr<NSObject>>;

    // Raises when an object is nil; keeps the first of equal objects.
    static Ref<NSSet> create(const Objects& = {});

    NSUInteger count() const { return m_objects.size(); }
    RefPtr<NSObject> anyObject() const;
    bool containsObject(const NSObject*) const;
    RefPtr<NSArray> allObjects() const;

    // The objects in the order they were given, for reading.
    const Objects& objects() const { return m_objects; }

protected:
    NSSet() = default;

private:
    Objects m_objects;
};
