/*
 * Version numbers decide what counts as news: a changed value raises its channel's version, and a
 * reader's cursor holds the version it last took, so comparing the two finds what it missed.
 * Writers change state under m_lock and notify after releasing it, while waiters test under the
 * same lock, so no change slips past them. Closing is permanent and outranks news still unread.
 */
#include "EventBoard.h"

#include <nlohmann/json.hpp>

namespace sim::serve {

void EventBoard::publish(const std::string& channel, std::string data)
{
    {
        std::lock_guard guard(m_lock);
        Channel& kept = m_channels[channel];
        // Version 0 means never published, so a first value goes out even when it is the empty
        // string.
        if (kept.version && kept.data == data)
            return;
        kept.data = std::move(data);
        ++kept.version;
    }
    m_changed.notify_all();
}

void EventBoard::appendLog(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return;
    {
        std::lock_guard guard(m_lock);
        m_log.insert(m_log.end(), lines.begin(), lines.end());
        // With 490 lines kept and 30 added, the oldest 20 go, yet m_logLines rises by the full 30
        // so that cursors still measure correctly.
        if (m_log.size() > keptLogLines)
            m_log.erase(m_log.begin(), m_log.end() - keptLogLines);
        m_logLines += lines.size();
    }
    m_changed.notify_all();
}

void EventBoard::keepImage(const std::string& name, std::vector<uint8_t> png)
{
    std::lock_guard guard(m_lock);
    m_images[name] = std::move(png);
}

std::vector<uint8_t> EventBoard::image(const std::string& name) const
{
    std::lock_guard guard(m_lock);
    auto found = m_images.find(name);
    return found == m_images.end() ? std::vector<uint8_t>() : found->second;
}

std::vector<EventBoard::Event> EventBoard::newsLocked(Cursor& cursor) const
{
    std::vector<Event> news;
    for (auto& [name, channel] : m_channels) {
        uint64_t& seen = cursor.seen[name];
        if (channel.version > seen) {
            news.push_back({name, channel.data});
            seen = channel.version;
        }
    }
    if (m_logLines > cursor.logLines) {
        // A stream that fell behind the kept lines starts at the oldest kept.
        size_t unseen = std::min(m_logLines - cursor.logLines, m_log.size());
        // A cursor at 100 with 700 lines appended has missed 600; the 500 kept are sent and the
        // cursor jumps to 700.
        nlohmann::json lines(std::vector<std::string>(m_log.end() - unseen, m_log.end()));
        // Bytes that are not valid UTF-8 are replaced, where a strict dump would throw.
        news.push_back({"log", lines.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
        cursor.logLines = m_logLines;
    }
    return news;
}

std::vector<EventBoard::Event> EventBoard::waitForNews(Cursor& cursor, std::chrono::milliseconds timeout)
{
    std::unique_lock guard(m_lock);
    std::vector<Event> news;
    m_changed.wait_for(guard, timeout, [&] {
        if (m_closed)
            return true;
        // Taking news here moves the cursor, but only when there is some, and that ends the wait,
        // so nothing taken is lost.
        news = newsLocked(cursor);
        return !news.empty();
    });
    if (m_closed)
        return {};
    return news;
}

void EventBoard::close()
{
    {
        std::lock_guard guard(m_lock);
        m_closed = true;
    }
    m_changed.notify_all();
}

bool EventBoard::isClosed() const
{
    std::lock_guard guard(m_lock);
    return m_closed;
}

} // namespace sim::serve
