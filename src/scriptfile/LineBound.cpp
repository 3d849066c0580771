/*
 * Measures lines across chunk borders by carrying the unfinished line's length from one call to
 * the next.
 */
#include "scriptfile/LineBound.h"

#include <algorithm>

bool LineBound::Take(std::string_view chunk)
{
    if (dataEnded_ || chunk.empty()) return true;
    // The LF of a CR LF split between two chunks belongs to no line.
    if (afterLineEnd_ && chunk.starts_with('\n')) chunk.remove_prefix(1);
    afterLineEnd_ = false;
    if (const std::size_t end = chunk.find('\x1A'); end != std::string_view::npos) {
        chunk = chunk.substr(0, end);
        dataEnded_ = true;
    }
    for (;;) {
        const std::size_t lineEnd = chunk.find('\r');
        // Without a CR, npos gives way to the chunk's size. With a bound of 4 and 3 bytes carried,
        // "ab" makes 5 and fails.
        if (lineBytes_ + std::min(lineEnd, chunk.size()) > maxLineBytes_) return false;
        if (lineEnd == std::string_view::npos) {
            lineBytes_ += chunk.size();
            return true;
        }
        lineBytes_ = 0;
        chunk.remove_prefix(lineEnd + 1);
        if (chunk.empty()) {
            afterLineEnd_ = true;
            return true;
        }
        if (chunk.front() == '\n') chunk.remove_prefix(1);
    }
}
