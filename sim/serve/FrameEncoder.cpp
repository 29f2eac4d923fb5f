/*
 * A single slot, m_waiting, joins the submitting thread to the encoding one: submit overwrites it
 * and wakes run, which empties it under m_lock and encodes with the lock released. Ending is
 * tested before the slot, and the destructor joins the thread before any member goes.
 */
#include "FrameEncoder.h"

namespace sim::serve {

FrameEncoder::FrameEncoder(EventBoard& board)
    : m_board(board)
    , m_thread([this] { run(); })
{
}

FrameEncoder::~FrameEncoder()
{
    {
        std::lock_guard guard(m_lock);
        m_ending = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void FrameEncoder::submit(Frame frame)
{
    {
        std::lock_guard guard(m_lock);
        m_waiting = std::move(frame);
    }
    m_wake.notify_all();
}

void FrameEncoder::waitUntilIdle()
{
    std::unique_lock guard(m_lock);
    m_idle.wait(guard, [&] { return m_ending || (!m_waiting && !m_encoding); });
}

void FrameEncoder::run()
{
    for (;;) {
        Frame frame;
        {
            std::unique_lock guard(m_lock);
            m_encoding = false;
            m_idle.notify_all();
            m_wake.wait(guard, [&] { return m_ending || m_waiting; });
            if (m_ending)
                return;
            frame = std::move(*m_waiting);
            m_waiting.reset();
            // Set in the same locked step that empties the slot; otherwise waitUntilIdle could see
            // neither while this frame is still to be encoded.
            m_encoding = true;
        }
        publish(frame);
    }
}

void FrameEncoder::publish(Frame& frame)
{
    if (!frame.pixels.width || (frame.pixels == m_last.pixels && frame.description == m_last.description))
        return;
    std::vector<uint8_t> png = encodeFramePNG(frame.pixels);
    if (png.empty())
        return;
    // The picture is stored before its message, so a page told of a frame never fetches an older
    // one.
    m_board.keepImage("screen", std::move(png));
    nlohmann::json message = frame.description;
    message["n"] = ++m_frames;
    m_board.publish("frame", message.dump());
    m_last = std::move(frame);
}

} // namespace sim::serve
