#pragma once

// The time the platform reads: seconds since 2001-01-01 00:00:00 UTC. A
// simulator or a test may replace the clock (a run loop's virtual clock, a
// fixed time), so nothing in the platform reads the system clock directly.

#include <functional>

namespace foundation {

double now();
// An empty function goes back to the system clock.
void setClock(std::function<double()>);

} // namespace foundation
