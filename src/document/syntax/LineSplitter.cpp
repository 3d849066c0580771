#include "LineSplitter.h"

namespace {

constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = '\x1A';
// A CR ends a line, a Ctrl-Z the data.
constexpr std::string_view kLineStops = "\r\x1A";

}  // namespace

bool LineSplitter::Fill()
{
    if (chunk_.empty() && !drained_) {
        chunk_ = source_.Next();
        drained_ = chunk_.empty();
    }
    return !chunk_.empty();
}

bool LineSplitter::AtEnd() { return !Fill() || chunk_.front() == kEndOfFile; }

std::string LineSplitter::ReadLine()
{
    std::string line;
    while (Fill()) {
        const std::size_t stop = chunk_.find_first_of(kLineStops);
        line.append(chunk_.substr(0, stop));
        if (stop == std::string_view::npos) {
            chunk_ = {};
            continue;
        }
        // A Ctrl-Z stays where it is, so that AtEnd() keeps seeing it.
        if (chunk_[stop] == kEndOfFile) {
            chunk_.remove_prefix(stop);
            break;
        }
        chunk_.remove_prefix(stop + 1);
        if (Fill() && chunk_.front() == kLineFeed) chunk_.remove_prefix(1);
        break;
    }
    return line;
}
