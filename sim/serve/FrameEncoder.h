#pragma once

// Encodes the frames the main thread draws, on a thread of its own, and
// publishes each whose picture differs from the last one published: the PNG
// kept on the board as "screen", then the "frame" message with its number.
// A frame handed over while another is being encoded waits; a newer one
// replaces it, so the page gets the latest and the main thread never waits
// for an encoding.
//
//     encoder.submit({framePixels(surface), {{"width", 375}, ...}});   // main thread

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "EventBoard.h"
#include "FramePicture.h"

namespace sim::serve {

class FrameEncoder {
public:
    struct Frame {
        FramePixels pixels;
        nlohmann::json description; // the "frame" message, less its number
    };

    explicit FrameEncoder(EventBoard&);
    // Finishes the frame under way; one still waiting is dropped.
    ~FrameEncoder();
    FrameEncoder(const FrameEncoder&) = delete;
    FrameEncoder& operator=(const FrameEncoder&) = delete;

    void submit(Frame);
    // Waits until every frame handed over has been published or dropped as
    // unchanged (for a caller that must know, such as a test).
    void waitUntilIdle();

private:
    void run();
    void publish(Frame&);

    EventBoard& m_board;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Frame> m_waiting;
    bool m_encoding {false};
    bool m_ending {false};
    Frame m_last; // the encoding thread's own
    uint64_t m_frames {0};
    std::thread m_thread;
};

} // namespace sim::serve
