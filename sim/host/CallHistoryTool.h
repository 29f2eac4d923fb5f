#pragma once

#include <callhistory/CallHistoryStore.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sim {

// Records a call in the history of the device at the root, as the phone would
// when a call ends, and announces the change to the device's processes (a
// Darwin notification, which their call-history managers pass on to their
// telephony centres). False, with the reason, when the history cannot be written.
bool addCallToDevice(
    const std::filesystem::path& deviceRoot, const callhistory::NewCall&, std::string* error);

// A call as --add-call and the script's call command describe it: the
// number or address, then any of --incoming (the default), --outgoing or
// --missed, --facetime-video or --facetime-audio, and --duration SECONDS
// (60 by default, always 0 for a missed call). The date is left to the
// caller. Empty when the words describe a call; otherwise what is wrong.
std::string parseCall(
    const std::string& address, const std::vector<std::string>& options, callhistory::NewCall&);

} // namespace sim
