#pragma once

// Sends a Darwin notification to every process listening in the current
// device root, this one included. Never blocks: a process whose queue is full
// misses the notification (logged), and the socket of a process that died
// without removing it is removed.

#include <string_view>

namespace notify {

// Whether the name could be sent at all: false for an invalid name or when no
// device root is set. No listener, or listeners that miss it, are not errors.
bool sendToListeners(std::string_view name);

} // namespace notify
