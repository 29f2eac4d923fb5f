#pragma once

// What the page's pointer, buttons, keys and panels do to the home screen,
// each as a person would do it on the device: a finger on the screen
// (Finger.h), the home button (the passcode on the lock
// screen, the Notification Center pushed back up), the lock button, the
// display turned off and on, the device turned a quarter to the left, digits
// typed on the passcode keypad, and a call ending on the phone. They go
// through the script's command rows, so the page and a script do the same
// thing. Main thread only.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "CommandTable.h"
#include "PageRequests.h"

namespace sim::serve {

using script::Answer;

class HomeScreenActions {
public:
    HomeScreenActions();

    // The finger comes down, moves or lifts at the point, brought onto the
    // screen: a pointer held down and dragged off the picture stays at its edge.
    Answer pointer(const PointerRequest&);
    // home, lock, display-off, display-on, rotate.
    Answer button(const std::string& name);
    Answer keypad(const std::string& digits);
    Answer call(const CallRequest&);
    // The screen's view tree (ViewTree.h).
    nlohmann::json tree();

private:
    Answer run(std::vector<std::string> words);
    Answer rotate();

    script::CommandTable m_table;
};

} // namespace sim::serve
