#pragma once

namespace sim {

// Gives the device whose root the platform points at a demo address book, the
// Phone app's favourites (five of its people) and a call history of about
// forty calls dated relative to now, each only when the device has none:
// files already there are the device's own.
void installDemoHistory();

} // namespace sim
