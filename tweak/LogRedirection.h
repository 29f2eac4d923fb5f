#pragma once

namespace velmora {

inline constexpr const char* velmoraLogPath = "/tmp/TLVelmora.log";

// Reopens standard error on the log file, appending, so that lines accumulate
// across restarts. The folder is writable by everyone, so whatever is planted
// at the name (a symbolic link, a hard link, anything but a regular file) is
// not opened. A failure leaves standard error as it was.
void redirectStandardErrorToLog();

} // namespace velmora
