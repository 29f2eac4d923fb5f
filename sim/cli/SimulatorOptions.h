#pragma once

// velmora-sim's command line: what a run boots and does, read through the
// option table, so that the usage and every error come from the same rows. A
// later capability adds its options by adding rows in SimulatorOptions.cpp.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <callhistory/CallHistoryStore.h>

#include "Host.h"
#include "OptionTable.h"
#include "ServeOptions.h"

namespace sim {

struct SimulatorOptions {
    HostOptions host;
    // The device options as given, word by word, for a second process of the same device.
    std::vector<std::string> deviceArguments;
    bool reset {false};
    // --add-call: records this call instead of booting.
    std::optional<callhistory::NewCall> call;
    // --rename-contact: renames this contact instead of booting.
    std::optional<std::pair<std::string, std::string>> rename;
    // --script: runs the commands of this file ("-": standard input) after booting.
    std::string script;
    std::string rowsPNG;
    std::string listPNG;
    size_t rowLimit {0};
    std::optional<size_t> detailsRecord;
    std::string detailsPNG;
    bool dump {false};
    // --serve: after booting, serves the device's page until stopped.
    std::optional<serve::ServeOptions> serve;
};

struct SimulatorCommandLine {
    // Why the arguments were refused, naming the option at fault.
    cli::OptionError error;
    bool help {false};
};

// Reads the arguments after the program's name over the defaults in options.
// A call that --add-call describes is dated now.
SimulatorCommandLine parseSimulatorOptions(const std::vector<std::string>& arguments, SimulatorOptions&);

std::string simulatorUsage();
std::vector<std::string> simulatorOptionNames();

} // namespace sim
