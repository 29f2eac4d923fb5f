#pragma once

// Values that a binary property list can hold but no writer here can spell
// again as they were: a keyed archiver's UID and a set. They read as what
// they hold (the UID as the dictionary its XML form spells, {"CF$UID": n}, the
// set as an array of its members), and a list holding one is not written, so
// a file that holds one is never changed by a write-back.

#include "NSArray.h"
#include "NSDictionary.h"

class PropertyListUID : public NSDictionary {
    VM_DECLARE_CLASS(PropertyListUID, NSDictionary)
public:
    static RefPtr<PropertyListUID> create(uint64_t value);

protected:
    PropertyListUID() = default;
    explicit PropertyListUID(Entries entries)
        : NSDictionary(std::move(entries))
    {
    }
};

class PropertyListSet : public NSArray {
    VM_DECLARE_CLASS(PropertyListSet, NSArray)
public:
    static RefPtr<PropertyListSet> create(Objects members);

protected:
    PropertyListSet() = default;
    explicit PropertyListSet(Objects members)
        : NSArray(std::move(members))
    {
    }
};
