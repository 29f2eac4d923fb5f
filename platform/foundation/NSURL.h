#pragma once

// File URLs only: what the system asks of a URL is its path.

#include <runtime/ClassBuilder.h>

#include <string>

class NSString;

class NSURL : public NSObject {
    VM_DECLARE_CLASS(NSURL, NSObject)
public:
    static RefPtr<NSURL> create(std::string devicePath);
    // Nil for a nil or non-string argument.
    static RefPtr<NSURL> fileURLWithPath(Class, const NSObject* path);

    RefPtr<NSString> path() const;
    RefPtr<NSString> absoluteString() const;
    RefPtr<NSString> description() const { return absoluteString(); }

    bool isEqual(const NSObject*) const override;
    size_t hash() const override;

protected:
    NSURL() = default;
    explicit NSURL(std::string path)
        : m_path(std::move(path))
    {
    }

private:
    std::string m_path;
};
