#pragma once

// Follows a log file of the device as `tail -f` does: each read answers the
// whole lines written since the last one. It starts with the end of what is
// there, reads at most a bounded amount per call, takes a file that shrank
// or was replaced as new, and reads nothing from what is not a regular file
// (a FIFO there would otherwise block the caller).

#include <string>
#include <sys/types.h>
#include <vector>

namespace sim::serve {

class LogFollower {
public:
    // A host path; the first read starts this many bytes before the end.
    explicit LogFollower(std::string path, size_t startWithLast = 16 * 1024);
    ~LogFollower();
    LogFollower(const LogFollower&) = delete;
    LogFollower& operator=(const LogFollower&) = delete;

    std::vector<std::string> newLines();

    static constexpr size_t longestRead = 64 * 1024;

private:
    bool follow();

    std::string m_path;
    int m_file {-1};
    size_t m_startWithLast;
    bool m_started {false};
    off_t m_offset {0};
    std::string m_partial; // a line not yet ended
    bool m_skipping {false}; // in the line the first read began inside
};

} // namespace sim::serve
