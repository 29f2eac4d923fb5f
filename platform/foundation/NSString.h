#pragma once

// Immutable text, held as UTF-8. Lengths are counted in UTF-16 units, as the
// platform counts them.

#include <runtime/ClassBuilder.h>

#include <atomic>
#include <cstdarg>
#include <string>
#include <string_view>

#include "FoundationTypes.h"

class NSString : public NSObject {
    VM_DECLARE_CLASS(NSString, NSObject)
public:
    static Ref<NSString> create(std::string);
    // printf-style, where "%@" prints an object's description.
    static RefPtr<NSString> stringWithFormat(const char* format, ...);
    static RefPtr<NSString> stringWithFormatArguments(const char* format, va_list);
    static RefPtr<NSString> stringWithUTF8String(Class, const char*);

    const std::string& utf8() const { return m_string; }

    NSUInteger length() const;
    const char* UTF8String() const { return m_string.c_str(); }
    // Arguments that are not strings compare unequal or append nothing.
    bool isEqualToString(const NSObject*) const;
    RefPtr<NSString> stringByAppendingPathComponent(const NSObject*) const;
    RefPtr<NSString> stringByAppendingString(const NSObject*) const;
    RefPtr<NSString> appendingPathComponent(std::string_view) const;

    // The Linux path this device path stands for; empty (or "") when it
    // cannot be resolved inside the device root.
    std::string fileSystemPath() const;
    const char* fileSystemRepresentation() const;

    bool boolValue() const;
    int intValue() const;
    NSInteger integerValue() const;
    double doubleValue() const;
    RefPtr<NSString> description() const;

    bool isEqual(const NSObject*) const override;
    size_t hash() const override;

protected:
    NSString() = default;
    explicit NSString(std::string string)
        : m_string(std::move(string))
    {
    }

public:
    ~NSString() override;

private:
    std::string m_string;
    // Paths handed out by fileSystemRepresentation stay valid as long as the
    // string does, even if the device root changes in between. Made on the
    // first, since few strings are paths.
    struct ResolvedPaths;
    ResolvedPaths& resolvedPaths() const;
    mutable std::atomic<ResolvedPaths*> m_resolvedPaths {nullptr};
};

RefPtr<NSString> NSStringFromSelector(SEL);
// Nil for a nil or non-string argument.
SEL NSSelectorFromString(const NSObject*);
