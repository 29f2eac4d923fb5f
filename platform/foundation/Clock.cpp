#include "Clock.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace foundation {
namespace {

// Not a number while the clock is real.
std::atomic<double> s_virtualNow {std::numeric_limits<double>::quiet_NaN()};

double systemNow()
{
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Seconds(sinceEpoch).count() - referenceDateSince1970;
}

} // namespace

double now()
{
    double time = s_virtualNow.load();
    return std::isnan(time) ? systemNow() : time;
}

void useRealClock()
{
    s_virtualNow.store(std::numeric_limits<double>::quiet_NaN());
}

void useVirtualClock(double start)
{
    s_virtualNow.store(std::isnan(start) ? 0 : start);
}

std::optional<double> virtualNow()
{
    double time = s_virtualNow.load();
    return std::isnan(time) ? std::nullopt : std::optional(time);
}

bool usesVirtualClock()
{
    return virtualNow().has_value();
}

void advanceVirtualClockTo(double time)
{
    double current = s_virtualNow.load();
    // A failed exchange reloads the current value; a real clock (NaN) never moves.
    while (!std::isnan(current) && current < time && !s_virtualNow.compare_exchange_weak(current, time)) { }
}

} // namespace foundation
