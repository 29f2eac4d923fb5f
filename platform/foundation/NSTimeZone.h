#pragma once

// A time zone, named as the zone database names it ("Europe/Berlin"). The
// system zone is the device's at the moment it is asked for; the local zone
// is a single object that answers with the device's zone of the moment.

#include <runtime/ClassBuilder.h>

#include <string>

#include "FoundationTypes.h"

class NSDate;
class NSString;

inline constexpr const char* NSSystemTimeZoneDidChangeNotification = "NSSystemTimeZoneDidChangeNotification";

class NSTimeZone : public NSObject {
    VM_DECLARE_CLASS(NSTimeZone, NSObject)
public:
    static RefPtr<NSTimeZone> localTimeZone(Class = nullptr);
    static RefPtr<NSTimeZone> systemTimeZone(Class = nullptr);
    // Nil for a name the zone database does not know.
    static RefPtr<NSTimeZone> timeZoneWithName(Class, NSString*);
    static RefPtr<NSTimeZone> create(const std::string& name);

    RefPtr<NSString> name() const;
    std::string zoneName() const;
    // Standard offset plus daylight saving at that instant; 0 for nil.
    NSInteger secondsFromGMTForDate(NSDate*) const;
    bool isAutoupdating() const { return m_autoupdating; }

protected:
    NSTimeZone() = default;
    NSTimeZone(std::string name, bool autoupdating)
        : m_name(std::move(name))
        , m_autoupdating(autoupdating)
    {
    }

private:
    std::string m_name;
    bool m_autoupdating {false};
};
