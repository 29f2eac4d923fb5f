#pragma once

// The one object that stands for nothing inside a collection.

#include <runtime/ClassBuilder.h>

class NSString;

class NSNull : public NSObject {
    VM_DECLARE_CLASS(NSNull, NSObject)
public:
    static RefPtr<NSNull> null(Class = nullptr);
    RefPtr<NSString> description() const;

protected:
    NSNull() = default;
};
