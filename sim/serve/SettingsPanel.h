#pragma once

// The Settings app as the page shows it: its pane's picture and state, taken
// from the app's process after each thing done there and published on the
// board ("settings", with the picture kept as "settings"). Safe from any
// thread.

#include <memory>
#include <string>

#include "EventBoard.h"
#include "PageRequests.h"
#include "SettingsApp.h"

namespace sim::serve {

class SettingsPanel {
public:
    // picturePath: a host path inside the device root, where the app draws
    // its pane for the panel to read.
    // scale: the screen's, at which the app draws.
    SettingsPanel(std::unique_ptr<SettingsApp>, EventBoard&, std::string picturePath, double scale);

    // The switch with the label set as a tap on it sets it; the app's answer.
    nlohmann::json setSwitch(const std::string& label, bool on);
    // A finger on the app's screen at the point (in its points), as the page's
    // pointer over the pane moves; the app's answer.
    nlohmann::json pointer(const PointerRequest&);
    // The Settings app's screen's views (the tree command's answer).
    nlohmann::json tree();
    // Takes the pane's picture and state and publishes them.
    void publish();
    SettingsApp& app() { return *m_app; }

private:
    nlohmann::json answerOf(const std::vector<std::string>& words);

    std::unique_ptr<SettingsApp> m_app;
    EventBoard& m_board;
    std::string m_picturePath;
    double m_scale;
    uint64_t m_pictures {0};
};

} // namespace sim::serve
