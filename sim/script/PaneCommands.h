#pragma once

// The rows of the Settings app's command table: the pane that the device's
// PreferenceLoader entry names is opened when the script starts, as a person
// opens it from the Settings list, and stays open while the script runs.
//
//     switch "Tap to Call" off   -> {"ok": true}
//     screenshot pane.png        -> {"ok": true, "path": "pane.png"}
//     state                      -> {"pane": {"shown": ["Enabled", ...],
//                                             "values": {"VelmoraEnabled": true, ...}}}

#include "CommandTable.h"

namespace sim::script {

// Opens the pane (once), with its first appearance played out; an error
// answer when no pane could be opened.
Answer openSettingsPane();

// switch, screenshot, state.
void addPaneCommands(CommandTable&);

} // namespace sim::script
