#include "NSURL.h"

#include <uriparser/Uri.h>

#include <cstring>
#include <functional>

#include "NSString.h"

VM_DEFINE_CLASS(NSURL)

void NSURL::registerClass(rt::ClassBuilder<NSURL>& b)
{
    b.classMethod<&NSURL::fileURLWithPath>("fileURLWithPath:");
    b.classMethod<&NSURL::URLWithString>("URLWithString:");
    b.method<&NSURL::isFileURL>("isFileURL");
    b.method<&NSURL::scheme>("scheme");
    b.method<&NSURL::path>("path");
    b.method<&NSURL::host>("host");
    b.method<&NSURL::query>("query");
    b.method<&NSURL::fragment>("fragment");
    b.method<&NSURL::absoluteString>("absoluteString");
    b.method<&NSURL::description>("description");
}

namespace {

std::string text(const UriTextRangeA& range)
{
    return range.first ? std::string(range.first, range.afterLast) : std::string();
}

std::string unescaped(std::string value)
{
    if (value.empty())
        return value;
    // Decoding never lengthens the text, so it works in place and returns the new end: "a%20b"
    // shrinks from 5 characters to 3.
    const char* end = uriUnescapeInPlaceA(value.data());
    value.resize(size_t(end - value.data()));
    return value;
}

} // namespace

Ref<NSURL> NSURL::create(std::string devicePath)
{
    auto url = makeRef<NSURL>();
    url->m_isFile = true;
    url->m_string = "file://" + devicePath;
    url->m_parts.scheme = "file";
    url->m_parts.path = std::move(devicePath);
    return url;
}

RefPtr<NSURL> NSURL::fileURLWithPath(Class, const NSObject* path)
{
    auto* string = dynamic_cast<const NSString*>(path);
    return string ? RefPtr(create(string->utf8())) : nullptr;
}

RefPtr<NSURL> NSURL::URLWithString(Class, const NSObject* object)
{
    auto* string = dynamic_cast<const NSString*>(object);
    return string ? fromString(string->utf8()) : nullptr;
}

RefPtr<NSURL> NSURL::fromString(const std::string& string)
{
    // The parser takes a C string and would stop at an embedded null, accepting a prefix while
    // m_string kept the rest.
    if (string.find('\0') != std::string::npos)
        return nullptr;
    UriUriA uri;
    const char* errorAt = nullptr;
    if (uriParseSingleUriA(&uri, string.c_str(), &errorAt) != URI_SUCCESS)
        return nullptr;
    auto url = make<NSURL>();
    url->m_string = string;
    Parts& parts = url->m_parts;
    parts.scheme = text(uri.scheme);
    parts.hasHost = uri.hostText.first != nullptr;
    parts.host = unescaped(text(uri.hostText));
    // uriparser leaves absolutePath false when there is a host, so the leading slash then depends
    // on there being segments. Segments a and b after a host give "/a/b"; a host alone gives an
    // empty path.
    std::string path = uri.absolutePath || (parts.hasHost && uri.pathHead) ? "/" : "";
    for (UriPathSegmentA* segment = uri.pathHead; segment; segment = segment->next)
        path += text(segment->text) + (segment->next ? "/" : "");
    parts.path = unescaped(path);
    parts.hasQuery = uri.query.first != nullptr;
    // Query and fragment keep their escapes, unlike host and path, so an escaped "&" can still be
    // told from a separator.
    parts.query = text(uri.query);
    parts.hasFragment = uri.fragment.first != nullptr;
    parts.fragment = text(uri.fragment);
    url->m_isFile = parts.scheme == "file";
    // Must follow the last read of uri, since it frees the segment list walked above.
    uriFreeUriMembersA(&uri);
    return url;
}

RefPtr<NSString> NSURL::scheme() const
{
    return m_parts.scheme.empty() ? nullptr : RefPtr(NSString::create(m_parts.scheme));
}

RefPtr<NSString> NSURL::path() const
{
    return NSString::create(m_parts.path);
}

RefPtr<NSString> NSURL::host() const
{
    return m_parts.hasHost ? RefPtr(NSString::create(m_parts.host)) : nullptr;
}

RefPtr<NSString> NSURL::query() const
{
    return m_parts.hasQuery ? RefPtr(NSString::create(m_parts.query)) : nullptr;
}

RefPtr<NSString> NSURL::fragment() const
{
    return m_parts.hasFragment ? RefPtr(NSString::create(m_parts.fragment)) : nullptr;
}

RefPtr<NSString> NSURL::absoluteString() const
{
    return NSString::create(m_string);
}

bool NSURL::isEqual(const NSObject* other) const
{
    auto* url = dynamic_cast<const NSURL*>(other);
    return url && url->m_string == m_string;
}

size_t NSURL::hash() const
{
    return std::hash<std::string>()(m_string);
}
