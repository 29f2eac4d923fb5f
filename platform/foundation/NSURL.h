#pragma once

// URLs. A file URL carries a device path (fileURLWithPath:). URLWithString:
// accepts exactly the strings that are URI references under RFC 3986 (the
// library uriparser decides): no spaces or other characters outside the
// URI character set, no "#" after the fragment has begun, every "%"
// followed by two hexadecimal digits. Anything else gives nil, as on the
// platform, so a caller that builds a URL from outside text percent-encodes
// that text first (NSString's stringByAddingPercentEncodingWithAllowedCharacters:).

#include <runtime/ClassBuilder.h>

#include <string>

class NSString;

class NSURL : public NSObject {
    VM_DECLARE_CLASS(NSURL, NSObject)
public:
    static Ref<NSURL> create(std::string devicePath);
    // Nil for a nil or non-string argument.
    static RefPtr<NSURL> fileURLWithPath(Class, const NSObject* path);
    // Nil for a nil or non-string argument or a string that is not a URL.
    static RefPtr<NSURL> URLWithString(Class, const NSObject* string);
    static RefPtr<NSURL> fromString(const std::string&);

    bool isFileURL() const { return m_isFile; }
    RefPtr<NSString> scheme() const;
    // A file URL's device path; otherwise the path component, decoded.
    RefPtr<NSString> path() const;
    RefPtr<NSString> host() const;
    RefPtr<NSString> query() const;
    RefPtr<NSString> fragment() const;
    RefPtr<NSString> absoluteString() const;
    RefPtr<NSString> description() const { return absoluteString(); }

    bool isEqual(const NSObject*) const override;
    size_t hash() const override;

protected:
    NSURL() = default;

private:
    struct Parts {
        std::string scheme;
        std::string host;
        std::string path;
        std::string query;
        std::string fragment;
        bool hasHost {false};
        bool hasQuery {false};
        bool hasFragment {false};
    };

    bool m_isFile {false};
    std::string m_string; // the absolute string
    Parts m_parts;
};
