#pragma once

// Why an operation failed, handed back through an "error:" argument. Callers
// that do not want it pass a null RefPtr<NSError>* (a typed null: a bare
// nullptr would be sent as an object).

#include <runtime/ClassBuilder.h>

#include <string>

#include "FoundationTypes.h"

class NSDictionary;
class NSString;

// Errors of the C library, with errno as the code.
extern const char* const NSPOSIXErrorDomain;
// The userInfo key of the text localizedDescription answers.
extern const char* const NSLocalizedDescriptionKey;

class NSError : public NSObject {
    VM_DECLARE_CLASS(NSError, NSObject)
public:
    static Ref<NSError> create(std::string domain, NSInteger code, RefPtr<NSDictionary> userInfo = nullptr);
    // An error of NSPOSIXErrorDomain described by the C library.
    static RefPtr<NSError> posix(int errorNumber);
    static RefPtr<NSError> errorWithDomain(
        Class, const NSObject* domain, NSInteger code, const NSObject* userInfo);

    // Fills an "error:" argument if the caller gave one.
    static void report(RefPtr<NSError>* slot, RefPtr<NSError>);

    RefPtr<NSString> domain() const;
    NSInteger code() const { return m_code; }
    RefPtr<NSDictionary> userInfo() const;
    RefPtr<NSString> localizedDescription() const;
    RefPtr<NSString> description() const;

protected:
    NSError();
    NSError(RefPtr<NSString> domain, NSInteger code, RefPtr<NSDictionary> userInfo);

private:
    RefPtr<NSString> m_domain;
    NSInteger m_code {0};
    RefPtr<NSDictionary> m_userInfo;
};
