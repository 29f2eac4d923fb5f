#pragma once

// File operations by device path. Each answers NO or nil when it fails and,
// given an "error:" slot, puts an NSPOSIXErrorDomain error in it.

#include <runtime/ClassBuilder.h>

#include "NSError.h"

class NSArray;

class NSFileManager : public NSObject {
    VM_DECLARE_CLASS(NSFileManager, NSObject)
public:
    static RefPtr<NSFileManager> defaultManager(Class = nullptr);

    bool fileExistsAtPath(const NSObject* path) const;
    // The attributes argument is accepted and not used.
    bool createDirectoryAtPath(const NSObject* path, bool withIntermediateDirectories,
        const NSObject* attributes, RefPtr<NSError>* error);
    // Removes a folder with everything in it.
    bool removeItemAtPath(const NSObject* path, RefPtr<NSError>* error);
    // The names in a folder, sorted.
    RefPtr<NSArray> contentsOfDirectoryAtPath(const NSObject* path, RefPtr<NSError>* error) const;

protected:
    NSFileManager() = default;
};
