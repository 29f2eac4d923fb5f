/*
 * Builds errors from a domain, a code and an optional userInfo dictionary, and turns them into
 * text. C library failures come in through posix, which puts the system's message into userInfo;
 * localizedDescription looks there first, and description quotes what that answers. The fields are
 * set at construction, and the methods here only read them.
 */
#include "NSError.h"

#include <cstring>

#include "NSDictionary.h"
#include "NSString.h"

const char* const NSPOSIXErrorDomain = "NSPOSIXErrorDomain";
const char* const NSLocalizedDescriptionKey = "NSLocalizedDescription";

VM_DEFINE_CLASS(NSError)

void NSError::registerClass(rt::ClassBuilder<NSError>& b)
{
    b.classMethod<&NSError::errorWithDomain>("errorWithDomain:code:userInfo:");
    b.method<&NSError::domain>("domain");
    b.method<&NSError::code>("code");
    b.method<&NSError::userInfo>("userInfo");
    b.method<&NSError::localizedDescription>("localizedDescription");
    b.method<&NSError::description>("description");
}

// The domain starts as an empty string, not nil, because both description methods call UTF8String
// on it.
NSError::NSError()
    : m_domain(NSString::create(""))
{
}

NSError::NSError(RefPtr<NSString> domain, NSInteger code, RefPtr<NSDictionary> userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_userInfo(std::move(userInfo))
{
}

Ref<NSError> NSError::create(std::string domain, NSInteger code, RefPtr<NSDictionary> userInfo)
{
    return makeRef<NSError>(NSString::create(std::move(domain)), code, std::move(userInfo));
}

RefPtr<NSError> NSError::posix(int errorNumber)
{
    auto userInfo = NSMutableDictionary::create();
    userInfo->set(NSLocalizedDescriptionKey, NSString::create(std::strerror(errorNumber)).get());
    return create(NSPOSIXErrorDomain, errorNumber, userInfo->copy());
}

RefPtr<NSError> NSError::errorWithDomain(
    Class, const NSObject* domain, NSInteger code, const NSObject* userInfo)
{
    // A domain that is nil or of another class becomes the empty string; a userInfo of another
    // class becomes nil.
    auto* domainString = dynamic_cast<const NSString*>(domain);
    auto* info = dynamic_cast<const NSDictionary*>(userInfo);
    return make<NSError>(domainString ? domainString->description() : NSString::create(""), code,
        info ? info->copy() : nullptr);
}

void NSError::report(RefPtr<NSError>* slot, RefPtr<NSError> error)
{
    if (slot)
        *slot = std::move(error);
}

RefPtr<NSString> NSError::domain() const
{
    return m_domain;
}

RefPtr<NSDictionary> NSError::userInfo() const
{
    return m_userInfo;
}

RefPtr<NSString> NSError::localizedDescription() const
{
    // get answers null both for a missing key and for a value that is not a string, and either
    // leads to the generic text: domain "Foo" with code 7 ends in "(Foo error 7.)".
    if (m_userInfo) {
        if (auto text = m_userInfo->get<NSString>(NSLocalizedDescriptionKey))
            return text;
    }
    return NSString::stringWithFormat(
        "The operation couldn\u2019t be completed. (%s error %ld.)", m_domain->UTF8String(), m_code);
}

RefPtr<NSString> NSError::description() const
{
    return NSString::stringWithFormat(
        "Error Domain=%s Code=%ld \"%@\"", m_domain->UTF8String(), m_code, localizedDescription().get());
}
