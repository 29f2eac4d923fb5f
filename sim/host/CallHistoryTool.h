#pragma once

#include <callhistory/CallHistoryStore.h>

#include <filesystem>
#include <string>

namespace sim {

// Records a call in the history of the device at the root, as the phone would
// when a call ends, and announces the change to the device's processes (a
// Darwin notification, which their call-history managers pass on to their
// telephony centres). False, with the reason, when the history cannot be written.
bool addCallToDevice(
    const std::filesystem::path& deviceRoot, const callhistory::NewCall&, std::string* error);

} // namespace sim
