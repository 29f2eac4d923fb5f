#pragma once

#include <gtest/gtest.h>

#include <foundation/Clock.h>
#include <foundation/FoundationTypes.h>
#include <system/DeviceDescription.h>

#include <ctime>
#include <string>

// Lets a test choose the device's locale and zone and the platform's "now",
// and puts both back afterwards.
class DeviceSettingsTest : public testing::Test {
protected:
    void SetUp() override { m_saved = device::current(); }

    void TearDown() override
    {
        device::setCurrent(m_saved);
        foundation::setClock({});
    }

    void useDevice(const std::string& locale, const std::string& zone)
    {
        auto description = m_saved;
        description.locale = locale;
        description.language = locale.substr(0, locale.find('_'));
        description.timeZone = zone;
        device::setCurrent(description);
    }

    void setNow(NSTimeInterval now)
    {
        foundation::setClock([now] { return now; });
    }

    device::DeviceDescription m_saved;
};

// The platform's time of a wall-clock time at a known offset from UTC,
// worked out by the C library, apart from the code under test.
inline NSTimeInterval wallClock(
    int year, int month, int day, int hour, int minute, int second, int utcOffsetHours)
{
    std::tm time {};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return static_cast<NSTimeInterval>(timegm(&time)) - utcOffsetHours * 3600.0 - 978307200.0;
}

// Offsets of the two zones the tests use, in 2026.
inline constexpr int newYorkWinter = -5;
inline constexpr int newYorkSummer = -4;
inline constexpr int berlinWinter = 1;
inline constexpr int berlinSummer = 2;
