#pragma once

// The state of the home screen as one JSON object, for scripts and tests:
//
//     {"locked": false,
//      "nc": {"shown": true, "modes": ["Today", "Notifications", "Recents"], "selected": "Recents"},
//      "list": {"filter": 1, "displayed": 4, "editing": false,
//               "all": [{"name": "Anna Smith", "count": 3, "status": 1, "ids": ["...", ...]}, ...],
//               "missed": [...]},
//      "opened": ["tel://4155552671"], "pending": "sms:4155552671", "unlockRequests": 1,
//      "people": {"rowY": -162, "tableY": 0, "container": true, "expanded": null,
//                 "people": ["Anna Smith", ...], "offset": 0, "dragging": false}}
//
// "selected" is null when no mode is selected; "all" and "missed" are null
// while the lists are not loaded (before the first appearance and after a
// dismissal freed them). "status" is the record's call status, "ids" the
// unique identifiers of the calls the row stands for; "opened" every URL
// opened so far, in order; "pending" the launch that waits for the passcode
// (null when none), "unlockRequests" how often the passcode was asked for.
// "people" is the favourites row above the list: its origin and the table's
// in the container (rowY null while the row is not there: favourites off, or
// not yet arranged), whether the container is built, the expanded person's
// index, the people it shows, and the table's content offset and finger.

#include "CommandTable.h"

namespace sim::script {

Answer stateSnapshot();

} // namespace sim::script
