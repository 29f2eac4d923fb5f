#pragma once

// The one clock of the process: seconds since the reference date,
// 2001-01-01 00:00:00 UTC. The run loop, timers, dispatch_after, delayed
// performs, animations and NSDate all read it; nothing reads the system
// clock directly.
//
// The clock is real (the system clock) or virtual. A virtual clock stands
// still until someone moves it on, so that a test or a scripted run decides
// when delayed work falls due:
//
//     foundation::useVirtualClock(500000000);
//     RunLoop::main().advanceClock(100ms);   // the run loop moves it, running what falls due

#include <chrono>
#include <optional>

namespace foundation {

using Seconds = std::chrono::duration<double>;

// The reference date in seconds since 1970-01-01 00:00:00 UTC.
inline constexpr double referenceDateSince1970 = 978307200.0;

double now();

void useRealClock();
void useVirtualClock(double start);
// The virtual clock's time, or nothing while the clock is real.
std::optional<double> virtualNow();
bool usesVirtualClock();
// Moves a virtual clock on to the given time; never back, and never a real clock.
void advanceVirtualClockTo(double time);

} // namespace foundation
