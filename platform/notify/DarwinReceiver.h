#pragma once

// This process's end of Darwin notifications: its socket in the device
// root's folder and a thread that reads it and hands each well-formed name to
// the main run loop. The thread stops, and the socket file goes, when the
// process ends, or at exit for a program that never ends its process.

#include <functional>
#include <string>

namespace notify {

using NameHandler = std::function<void(const std::string& name)>;

// Listens in the current device root, moving there if the root changed
// since; the handler runs on the main thread. False when there is no root
// or the socket cannot be made (logged).
bool startListening(NameHandler);
void stopListening();

} // namespace notify
