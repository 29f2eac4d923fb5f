#pragma once

// Tells the page what the home screen shows, from its main thread: after each
// turn of the run loop that ran something, the screen is drawn as it is held,
// at the device's scale, and published as a new frame when its picture
// differs from the last one; the state and the new lines of the plug-in's log
// follow the same way. Drawing is at most one frame per frameInterval: a turn
// that comes sooner leaves a wake-up for when it is due, so the last change
// always shows. The status bar's clock is looked at when its minute turns.
//
//     publisher.start();   // the first frame, and the run loop's after-turn
//     RunLoop::main().run();

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "EventBoard.h"
#include "LogFollower.h"

namespace sim::serve {

class ScreenPublisher {
public:
    // logPath: the plug-in's log, as a host path.
    ScreenPublisher(EventBoard&, std::string logPath);
    ~ScreenPublisher();
    ScreenPublisher(const ScreenPublisher&) = delete;
    ScreenPublisher& operator=(const ScreenPublisher&) = delete;

    void start();
    // Draws and publishes now, whatever the interval.
    void publish();

    static constexpr std::chrono::milliseconds frameInterval {16};

private:
    void turnEnded();
    void wakeUpForClock();

    EventBoard& m_board;
    LogFollower m_log;
    std::vector<uint8_t> m_lastPicture;
    uint64_t m_frames {0};
    std::chrono::steady_clock::time_point m_lastDrawn {};
    bool m_wakeUpQueued {false};
    bool m_clockWakeUpQueued {false};
};

} // namespace sim::serve
