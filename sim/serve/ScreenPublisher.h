#pragma once

// Tells the page what the home screen shows, from its main thread: after each
// turn of the run loop that ran something, the screen is drawn as it is held,
// at the device's scale, and handed to the frame encoder (FrameEncoder.h),
// which publishes it when its picture differs from the last one; the state
// and the new lines of the plug-in's log follow on the board. Drawing is at
// most one frame per frameInterval and the state at most one per
// stateInterval (reading it costs as much as drawing): a turn that comes
// sooner leaves a wake-up for when they are due, so the last change always
// shows. The status bar's clock is looked at when its minute turns.
//
//     publisher.start();   // the first frame, and the run loop's after-turn
//     RunLoop::main().run();

#include <chrono>
#include <optional>
#include <string>

#include "EventBoard.h"
#include "FrameEncoder.h"
#include "LogFollower.h"

namespace sim::serve {

class ScreenPublisher {
public:
    using Clock = std::chrono::steady_clock;

    // logPath: the plug-in's log, as a host path.
    ScreenPublisher(EventBoard&, std::string logPath);
    ~ScreenPublisher();
    ScreenPublisher(const ScreenPublisher&) = delete;
    ScreenPublisher& operator=(const ScreenPublisher&) = delete;

    void start();

    static constexpr std::chrono::milliseconds frameInterval {16};
    static constexpr std::chrono::milliseconds stateInterval {100};

private:
    void turnEnded();
    void drawFrame();
    void publishState();
    void wakeUpAt(Clock::time_point);
    void wakeUpForClock();

    EventBoard& m_board;
    FrameEncoder m_encoder;
    LogFollower m_log;
    Clock::time_point m_lastDrawn {};
    Clock::time_point m_lastState {};
    std::optional<Clock::time_point> m_wakeUp;
    bool m_clockWakeUpQueued {false};
};

} // namespace sim::serve
