#pragma once

// A locale, named by its identifier ("en_US", "de_DE"). The current locale is
// the device's at the moment it is asked for; the auto-updating one is a
// single object that answers with the device's locale of the moment.

#include <runtime/ClassBuilder.h>

#include <string>

class NSString;

inline constexpr const char* NSCurrentLocaleDidChangeNotification = "NSCurrentLocaleDidChangeNotification";

class NSLocale : public NSObject {
    VM_DECLARE_CLASS(NSLocale, NSObject)
public:
    static Ref<NSLocale> create(std::string identifier);
    static RefPtr<NSLocale> currentLocale(Class = nullptr);
    static RefPtr<NSLocale> autoupdatingCurrentLocale(Class = nullptr);
    static RefPtr<NSLocale> localeWithLocaleIdentifier(Class, NSString*);

    RefPtr<NSString> localeIdentifier() const;
    std::string identifier() const;
    bool isAutoupdating() const { return m_autoupdating; }

protected:
    NSLocale() = default;
    NSLocale(std::string identifier, bool autoupdating)
        : m_identifier(std::move(identifier))
        , m_autoupdating(autoupdating)
    {
    }

private:
    std::string m_identifier;
    bool m_autoupdating {false};
};
