/*
 * Cuts a stream into numbered lines, draining an over-long one to its newline so the next call
 * starts on a fresh line.
 */
#include "LineReader.h"

namespace sim::script {

std::optional<ReadLine> LineReader::next()
{
    ReadLine line;
    bool any = false;
    for (int c; (c = m_input.get()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\n')
            break;
        if (line.text.size() < m_maximumBytes)
            line.text += char(c);
        else
            line.tooLong = true;
    }
    // A blank line still counts, since its newline was read.
    if (!any)
        return std::nullopt;
    line.number = ++m_number;
    return line;
}

} // namespace sim::script
