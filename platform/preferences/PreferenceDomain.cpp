#include "PreferenceDomain.h"

#include <foundation/DeviceRoot.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSString.h>
#include <foundation/PropertyList.h>

namespace preferences {

RefPtr<NSString> domainPath(std::string_view domain)
{
    if (domain.empty() || domain == "." || domain == ".." || domain.find('/') != std::string_view::npos
        || domain.find('\0') != std::string_view::npos)
        return nullptr;
    return NSHomeDirectory()
        ->appendingPathComponent("Library/Preferences")
        ->appendingPathComponent(std::string(domain) + ".plist");
}

RefPtr<NSObject> readValue(std::string_view domain, std::string_view key)
{
    auto path = domainPath(domain);
    auto dictionary = path ? dynamicDowncast<NSDictionary>(PropertyList::read(path->utf8())) : nullptr;
    return dictionary ? dictionary->get(key) : nullptr;
}

bool writeValue(std::string_view domain, std::string_view key, NSObject* value)
{
    auto path = domainPath(domain);
    if (!path || key.empty() || !value)
        return false;
    auto existing = dynamicDowncast<NSDictionary>(PropertyList::read(path->utf8()));
    RefPtr<NSMutableDictionary> dictionary
        = existing ? existing->mutableCopy() : NSMutableDictionary::create();
    dictionary->set(key, value);
    return PropertyList::write(dictionary.get(), path->utf8(), PropertyList::Format::Binary, true);
}

} // namespace preferences
