#pragma once

#include <cstddef>
#include <string_view>

// Whether every line of data that comes a chunk at a time stays within a bound, counted as the
// chunks come, wherever they begin and end: the bytes of a line, not its end (a CR, and a LF
// right after it), and nothing after a Ctrl-Z, which ends the data.
class LineBound {
public:
    explicit LineBound(std::size_t maxLineBytes) : maxLineBytes_(maxLineBytes) {}

    // False when a line passes the bound in this chunk.
    bool Take(std::string_view chunk);

private:
    std::size_t maxLineBytes_;
    std::size_t lineBytes_ = 0;  // of the line the last chunk ended in
    bool afterLineEnd_ = false;  // the last chunk ended with a CR
    bool dataEnded_ = false;
};
