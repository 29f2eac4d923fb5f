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

#include <cairo.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "EventBoard.h"
#include "FrameEncoder.h"
#include "LogFollower.h"

class UIView;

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
    FrameEncoder::Frame drawScreen();
    FrameEncoder::Frame drawView(UIView*);
    // A bitmap to draw the next frame into: one that no frame holds any more
    // (it comes back when the last holder lets go, on whichever thread), or
    // a new one.
    std::shared_ptr<cairo_surface_t> surfaceFor(int width, int height, bool opaque);
    struct KeptSurfaces;
    void publishState();
    void wakeUpAt(Clock::time_point);
    void wakeUpForClock();

    EventBoard& m_board;
    // Kept from frame to frame: a fresh bitmap each time costs its pages.
    std::shared_ptr<KeptSurfaces> m_kept;
    FrameEncoder m_encoder;
    LogFollower m_log;
    Clock::time_point m_lastDrawn {};
    Clock::time_point m_lastState {};
    std::optional<Clock::time_point> m_wakeUp;
    bool m_clockWakeUpQueued {false};
};

} // namespace sim::serve
