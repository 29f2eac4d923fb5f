/*
 * Checks that locale, time zone and calendar objects take their values from the simulated device,
 * and which of them follow when the device changes. Some tests describe the device through the
 * fixture and read the objects back; others change the settings in mid-test through the device
 * functions, then compare objects obtained before and after. The last test registers a listener
 * with the notification centre and reads the names it collected in a list shared by the whole
 * file.
 */
#include "support/SimulatedDevice.h"
#include "support/WallClock.h"

#include <foundation/NSCalendar.h>
#include <foundation/NSDate.h>
#include <foundation/NSDateComponents.h>
#include <foundation/NSLocale.h>
#include <foundation/NSNotification.h>
#include <foundation/NSNotificationCenter.h>
#include <foundation/NSString.h>
#include <foundation/NSTimeZone.h>
#include <system/DeviceLocale.h>

#include <vector>

namespace {

// Outlives a single test, so a test empties it before the changes it wants to count.
std::vector<std::string> s_changes;

class ChangeListener : public NSObject {
    VM_DECLARE_CLASS(ChangeListener, NSObject)
public:
    // Appends the name, so the list shows both how often and in which order changes were
    // announced.
    void changed(NSNotification* notification) { s_changes.push_back(notification->name()->utf8()); }

protected:
    ChangeListener() = default;
};

} // namespace

VM_DEFINE_CLASS(ChangeListener)
void ChangeListener::registerClass(rt::ClassBuilder<ChangeListener>& b)
{
    // The selector has to be the one the test passes to addObserver.
    b.method<&ChangeListener::changed>("changed:");
}

namespace {

// A device without a root whose locale, zone and "now" a test chooses; the
// environment puts them back afterwards.
class DeviceSettings : public testing::Test {
protected:
    SimulatedDevice device {{.root = SimulatedDevice::Root::None}};
};

// The hour depends on the zone the calendar holds, which makes it a quick probe for whether a
// calendar followed a change of zone.
NSInteger hourOf(NSCalendar& calendar, NSTimeInterval date)
{
    return calendar.components(NSCalendarUnitHour, NSDate::create(date).get())->hour();
}

TEST_F(DeviceSettings, ZonesAndLocalesComeFromTheDevice)
{
    device.setLocale("de_DE", "Europe/Berlin");
    EXPECT_EQ(NSLocale::currentLocale()->localeIdentifier()->utf8(), "de_DE");
    EXPECT_EQ(NSTimeZone::systemTimeZone()->name()->utf8(), "Europe/Berlin");
    // Empty names stand for a device that states neither, and the fallbacks are en_US and UTC.
    device.setLocale("", "");
    EXPECT_EQ(NSLocale::currentLocale()->identifier(), "en_US") << "a device that names none";
    EXPECT_EQ(NSTimeZone::systemTimeZone()->zoneName(), "UTC");
}

TEST_F(DeviceSettings, OffsetFromGMTFollowsDaylightSaving)
{
    struct Case {
        const char* zone;
        NSTimeInterval date;
        NSInteger offset;
    };
    // Dates are in UTC. New York changes on 8 March at 2:00 local time, which is 7:00 UTC: one
    // second before, the offset is -5 * 3600 = -18000, and from 7:00:00 on it is -14400. Berlin
    // changes on 29 March at 1:00 UTC, and that instant already counts as summer.
    const Case cases[] = {
        {"America/New_York", wallClock(2026, 1, 15, 12, 0, 0, 0), newYorkWinter * 3600},
        {"America/New_York", wallClock(2026, 3, 8, 7, 0, 0, 0), newYorkSummer * 3600},
        {"America/New_York", wallClock(2026, 3, 8, 6, 59, 59, 0), newYorkWinter * 3600},
        {"Europe/Berlin", wallClock(2026, 3, 29, 1, 0, 0, 0), berlinSummer * 3600},
        {"Europe/Berlin", wallClock(2026, 12, 24, 12, 0, 0, 0), berlinWinter * 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.date));
        auto zone = NSTimeZone::timeZoneWithName(nullptr, NSString::create(c.zone).get());
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->name()->utf8(), c.zone);
        EXPECT_EQ(
            msgSend<NSInteger>(zone, "secondsFromGMTForDate:"_sel, NSDate::create(c.date).get()), c.offset);
    }
    // An unknown name and a null name both give no zone, rather than a fallback such as UTC.
    EXPECT_FALSE(NSTimeZone::timeZoneWithName(nullptr, NSString::create("Atlantis/Poseidonis").get()));
    EXPECT_FALSE(NSTimeZone::timeZoneWithName(nullptr, nullptr));
}

TEST_F(DeviceSettings, AutoupdatingObjectsFollowAChangeThatCurrentOnesDoNot)
{
    device.setLocale("en_US", "America/New_York");
    // These objects must be obtained before the change, since the test is about what they say
    // after it.
    auto before = NSCalendar::currentCalendar();
    auto following = NSCalendar::autoupdatingCurrentCalendar();
    auto localZone = NSTimeZone::localTimeZone();
    auto locale = NSLocale::autoupdatingCurrentLocale();
    NSTimeInterval date = wallClock(2026, 3, 10, 16, 0, 0, 0);
    // 16:00 UTC is 12 in New York. Asking before the change also catches a calendar that would go
    // on using its first answer.
    ASSERT_EQ(hourOf(*following, date), 12);

    // Before :: only namespaces, types and templates are looked up, so this names the namespace
    // and not the fixture's member device.
    device::setTimeZone("Europe/Berlin");
    device::setLocale("de_DE", "de");

    EXPECT_EQ(NSCalendar::autoupdatingCurrentCalendar(), following) << "one object";
    EXPECT_EQ(hourOf(*following, date), 17);
    // Weekdays count from Sunday as 1, so 2 is the German Monday and the 1 below the American
    // Sunday.
    EXPECT_EQ(following->firstWeekday(), 2u);
    EXPECT_EQ(localZone->zoneName(), "Europe/Berlin");
    EXPECT_EQ(locale->identifier(), "de_DE");
    EXPECT_EQ(hourOf(*before, date), 12) << "the current calendar keeps what it was made with";
    EXPECT_EQ(before->firstWeekday(), 1u);
    EXPECT_EQ(hourOf(*NSCalendar::currentCalendar(), date), 17);
}

TEST_F(DeviceSettings, ChangesAreAnnouncedOnlyWhenSomethingChanged)
{
    device.setLocale("en_US", "America/New_York");
    auto listener = make<ChangeListener>();
    auto center = NSNotificationCenter::defaultCenter();
    for (const char* name : {NSCurrentLocaleDidChangeNotification, NSSystemTimeZoneDidChangeNotification})
        center->addObserver(
            listener.get(), sel_registerName("changed:"), NSString::create(name).get(), nullptr);
    s_changes.clear();

    // Sets the values the device already has, which must not be announced.
    device::setTimeZone("America/New_York");
    device::setLocale("en_US", "en");
    EXPECT_TRUE(s_changes.empty());
    device::setTimeZone("Europe/Berlin");
    device::setLocale("de_DE", "de");
    // One announcement for each change, in the order of the two calls: zone first, then locale.
    EXPECT_EQ(s_changes,
        (std::vector<std::string> {
            NSSystemTimeZoneDidChangeNotification, NSCurrentLocaleDidChangeNotification}));
    EXPECT_EQ(device::current().timeZone, "Europe/Berlin");
    EXPECT_EQ(device::current().language, "de");
    // The centre outlives this test's reference to the listener, so the registration is taken back
    // here.
    center->removeObserver(listener.get());
}

} // namespace
