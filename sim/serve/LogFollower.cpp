#include "LogFollower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim::serve {

LogFollower::LogFollower(std::string path, size_t startWithLast)
    : m_path(std::move(path))
    , m_startWithLast(startWithLast)
{
}

LogFollower::~LogFollower()
{
    if (m_file >= 0)
        close(m_file);
}

// The file now at the path, opened afresh when it is another than the one
// held (the held one keeps its inode from being reused meanwhile).
bool LogFollower::follow()
{
    struct stat atPath { };
    if (stat(m_path.c_str(), &atPath) || !S_ISREG(atPath.st_mode))
        return m_file >= 0;
    struct stat held { };
    if (m_file >= 0 && !fstat(m_file, &held) && held.st_ino == atPath.st_ino && held.st_dev == atPath.st_dev)
        return true;
    int file = open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat opened { };
    if (file < 0 || fstat(file, &opened) || !S_ISREG(opened.st_mode)) {
        if (file >= 0)
            close(file);
        return m_file >= 0;
    }
    bool first = m_file < 0 && !m_started;
    if (m_file >= 0)
        close(m_file);
    m_file = file;
    m_offset = first ? std::max<off_t>(0, opened.st_size - off_t(m_startWithLast)) : 0;
    m_skipping = m_offset > 0; // begun in the middle of a line
    m_partial.clear();
    m_started = true;
    return true;
}

std::vector<std::string> LogFollower::newLines()
{
    std::vector<std::string> lines;
    if (!follow())
        return lines;
    struct stat status { };
    if (fstat(m_file, &status))
        return lines;
    if (status.st_size < m_offset) { // shortened: written again from its start
        m_offset = 0;
        m_partial.clear();
    }
    std::string text(std::min<size_t>(longestRead, size_t(status.st_size - m_offset)), '\0');
    ssize_t count = text.empty() ? 0 : pread(m_file, text.data(), text.size(), m_offset);
    if (count <= 0)
        return lines;
    m_offset += count;
    text.resize(size_t(count));
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = m_partial + text.substr(start, end - start);
        m_partial.clear();
        if (m_skipping)
            m_skipping = false;
        else
            lines.push_back(std::move(line));
    }
    if (!m_skipping)
        m_partial += text.substr(start);
    if (m_partial.size() > longestRead) { // a line that never ends is shown in pieces
        lines.push_back(std::move(m_partial));
        m_partial.clear();
    }
    return lines;
}

} // namespace sim::serve
