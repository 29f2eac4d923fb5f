#pragma once

// velmora-sim --serve: the booted home screen, served until Ctrl-C or SIGTERM.
// It starts the Settings app beside it (the same program, booted as the
// Settings host on the same device root), binds the addresses, prints the
// page's address, and runs the home screen's main run loop on the real
// clock, publishing frames as it goes. Stopping ends the event streams and
// the servers, then the Settings app (which finishes what it was doing), and
// returns, so that the home screen's process ends as it does after a script.

#include <ostream>
#include <string>
#include <vector>

#include "ServeOptions.h"

namespace sim::serve {

struct ServeRun {
    ServeOptions options;
    // The Settings app: this program and its arguments (device root and
    // device options); empty runs none.
    std::string program;
    std::vector<std::string> settingsArguments;
    // Where the Settings app's complaints go (the terminal's standard error).
    int errorDescriptor {-1};
};

// The exit status: 0 once stopped, 1 when it could not serve.
int serveDevice(const ServeRun&, std::ostream& out, std::ostream& console);

} // namespace sim::serve
