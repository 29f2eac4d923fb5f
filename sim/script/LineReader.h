#pragma once

// Reads a script line by line from a stream (a file, or a person typing on
// standard input), never holding more than a bounded line in memory: the
// rest of a longer line is skipped up to its end and the line is reported as
// too long, so a script of any bytes cannot exhaust the simulator.

#include <istream>
#include <optional>
#include <string>

namespace sim::script {

inline constexpr size_t maximumLineBytes = 64 * 1024;

struct ReadLine {
    std::string text; // without the line end
    size_t number {0}; // from 1
    bool tooLong {false}; // the text is cut at maximumLineBytes
};

class LineReader {
public:
    explicit LineReader(std::istream& input, size_t maximumBytes = maximumLineBytes)
        : m_input(input)
        , m_maximumBytes(maximumBytes)
    {
    }

    // Nothing at the end of the input.
    std::optional<ReadLine> next();

private:
    std::istream& m_input;
    size_t m_maximumBytes;
    size_t m_number {0};
};

} // namespace sim::script
