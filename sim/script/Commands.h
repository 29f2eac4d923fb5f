#pragma once

// The rows of the home screen's command table, one function per capability:
// each adds its commands to the table. A later capability (the lock screen,
// the contact card, the favourites row) brings its own function.

#include "CommandTable.h"

namespace sim::script {

// call, advance, device: the device's own, in every host.
void addDeviceCommands(CommandTable&);
// pull, dismiss, mode, bulletin, screenshot, dump.
void addCenterCommands(CommandTable&);
// filter, tap, detail, delete, clear, sheet clear, sheet cancel, cancel.
void addListCommands(CommandTable&);
// lock, unlock, passcode, passcode cancel, display, contact.
void addLockCommands(CommandTable&);
// drag, release, person: the favourites row above the list.
void addPeopleCommands(CommandTable&);
// touch, swipe, press, hit: a finger anywhere on the screen, in every host.
void addFingerCommands(CommandTable&);

// finger down, finger move, finger up: a finger's single steps, as the
// page's pointer gives them; tree: the screen's views and where they are.
void addFingerStepCommands(CommandTable&);

// Every command of the home-screen host, state included.
void addHomeScreenCommands(CommandTable&);
// Every command of the Settings app's host.
void addSettingsAppCommands(CommandTable&);

} // namespace sim::script
