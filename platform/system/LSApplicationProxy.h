#pragma once

// The application registry's answer for one installed application (iOS 8).

#include <runtime/ClassBuilder.h>

#include <string>

class NSString;
class NSURL;

class LSApplicationProxy : public NSObject {
    VM_DECLARE_CLASS(LSApplicationProxy, NSObject)
public:
    // Nil when no installed application has the identifier.
    static RefPtr<LSApplicationProxy> applicationProxyForIdentifier(Class, const NSObject* identifier);

    RefPtr<NSString> applicationIdentifier() const;
    RefPtr<NSURL> bundleURL() const;

protected:
    LSApplicationProxy() = default;
    LSApplicationProxy(std::string identifier, std::string path)
        : m_identifier(std::move(identifier))
        , m_path(std::move(path))
    {
    }

private:
    std::string m_identifier;
    std::string m_path;
};
