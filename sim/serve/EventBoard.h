#pragma once

// What the served page is told, as the latest value of a few named channels
// ("frame", "settings", "state") and a log that only grows. The main thread
// publishes; each page's event stream, on an HTTP thread, waits for news
// newer than what it has sent and sends only the latest value of a channel
// that changed meanwhile, so a slow page skips frames rather than queueing
// them. Frames themselves are kept here as bytes for the page to fetch.
//
//     board.publish("state", json);                 // main thread
//     EventBoard::Cursor cursor;                    // one per stream
//     for (auto& event : board.waitForNews(cursor, 15s)) send(event);

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sim::serve {

class EventBoard {
public:
    struct Event {
        std::string name;
        std::string data; // one line of JSON
    };
    struct Cursor {
        std::map<std::string, uint64_t> seen;
        size_t logLines {0};
    };

    // Replaces the channel's value; a value equal to the last one tells nobody.
    void publish(const std::string& channel, std::string data);
    // Adds lines to the log; only the newest are kept.
    void appendLog(const std::vector<std::string>& lines);

    // Keeps the picture behind a channel's value; the page fetches it by name.
    void keepImage(const std::string& name, std::vector<uint8_t> png);
    std::vector<uint8_t> image(const std::string& name) const;

    // The events newer than the cursor (one per changed channel, then the new
    // log lines as one "log" event), waiting up to the timeout for some; none
    // when the time is up or the board is closed. Moves the cursor on.
    std::vector<Event> waitForNews(Cursor&, std::chrono::milliseconds timeout);
    // Ends every wait, now and later.
    void close();
    bool isClosed() const;

    static constexpr size_t keptLogLines = 500;

private:
    std::vector<Event> newsLocked(Cursor&) const;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    struct Channel {
        std::string data;
        uint64_t version {0};
    };
    std::map<std::string, Channel> m_channels;
    std::map<std::string, std::vector<uint8_t>> m_images;
    std::vector<std::string> m_log; // the newest keptLogLines lines
    size_t m_logLines {0}; // lines ever appended
    bool m_closed {false};
};

} // namespace sim::serve
