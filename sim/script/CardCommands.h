#pragma once

// The contact card a row's detail button opens: commands that press what the
// card shows, and what `state` tells of it.

#include <uikit/UIViewController.h>

#include "CommandTable.h"

namespace sim::script {

// The card presented over the recent-calls screen, or nil.
RefPtr<UIViewController> contactCard();
// null, or {"kind": "known"|"unknown", "name", "highlighted", "important",
// "message", "editing", "left", "right", "items": [{"property", "label", "value"}]}.
Answer cardState();
// card action, card message, card facetime, card transport, card cancel, card edit, card done.
void addCardCommands(CommandTable&);

} // namespace sim::script
