#include "NSURL.h"

#include <functional>

#include "NSString.h"

VM_DEFINE_CLASS(NSURL)

void NSURL::registerClass(rt::ClassBuilder<NSURL>& b)
{
    b.classMethod<&NSURL::fileURLWithPath>("fileURLWithPath:");
    b.method<&NSURL::path>("path");
    b.method<&NSURL::absoluteString>("absoluteString");
    b.method<&NSURL::description>("description");
}

RefPtr<NSURL> NSURL::create(std::string devicePath)
{
    return make<NSURL>(std::move(devicePath));
}

RefPtr<NSURL> NSURL::fileURLWithPath(Class, const NSObject* path)
{
    auto* string = dynamic_cast<const NSString*>(path);
    return string ? create(string->utf8()) : nullptr;
}

RefPtr<NSString> NSURL::path() const
{
    return NSString::create(m_path);
}

RefPtr<NSString> NSURL::absoluteString() const
{
    return NSString::create("file://" + m_path);
}

bool NSURL::isEqual(const NSObject* other) const
{
    auto* url = dynamic_cast<const NSURL*>(other);
    return url && url->m_path == m_path;
}

size_t NSURL::hash() const
{
    return std::hash<std::string>()(m_path);
}
