#pragma once

#include <string>

namespace rt {

// The process name that log lines carry ("SpringBoard[123:4567] ...").
void setProcessName(const std::string&);
std::string processName();

// Writes one line to standard error in the platform's log format: local date
// and time with milliseconds, process name, process and thread id, message.
void logLine(const std::string& message);

} // namespace rt
