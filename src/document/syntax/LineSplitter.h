#pragma once

#include <string>
#include <string_view>

#include "ByteSource.h"

// Cuts script bytes into lines. A line ends at CR, and a LF right after the CR belongs to that line
// end; a LF on its own stays inside the line. A Ctrl-Z byte ends the data. No encoding is
// recognised and a line has no length limit.
class LineSplitter {
public:
    explicit LineSplitter(ByteSource& source) : source_(source) {}

    // True at the end of the data or before a Ctrl-Z. May read from the source.
    bool AtEnd();
    // The next line without its line end; empty when AtEnd().
    std::string ReadLine();

private:
    // Makes at least one byte available unless the data is over.
    bool Fill();

    ByteSource& source_;
    std::string_view chunk_;
    bool drained_ = false;
};
