#include "LSApplicationProxy.h"

#include <foundation/NSString.h>
#include <foundation/NSURL.h>

#include "InstalledApplications.h"

VM_DEFINE_CLASS(LSApplicationProxy)

void LSApplicationProxy::registerClass(rt::ClassBuilder<LSApplicationProxy>& b)
{
    b.classMethod<&LSApplicationProxy::applicationProxyForIdentifier>("applicationProxyForIdentifier:");
    b.method<&LSApplicationProxy::applicationIdentifier>("applicationIdentifier");
    b.method<&LSApplicationProxy::bundleURL>("bundleURL");
}

RefPtr<LSApplicationProxy> LSApplicationProxy::applicationProxyForIdentifier(
    Class, const NSObject* identifier)
{
    auto* wanted = dynamicDowncast<const NSString>(identifier);
    if (!wanted)
        return nullptr;
    for (auto& application : device::installedApplications()) {
        if (application.bundleIdentifier == wanted->utf8())
            return make<LSApplicationProxy>(application.bundleIdentifier, application.path);
    }
    return nullptr;
}

RefPtr<NSString> LSApplicationProxy::applicationIdentifier() const
{
    return NSString::create(m_identifier);
}

RefPtr<NSURL> LSApplicationProxy::bundleURL() const
{
    return NSURL::create(m_path);
}
