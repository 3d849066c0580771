#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "scriptfile/ByteSource.h"

// Bytes of a line kept as they are. The line forms never need more: a value is cut after
// kMaxValueBytes, and no key is longer than a few letters.
inline constexpr std::size_t kMaxLineBytes = std::size_t{4} << 20;

// Cuts script bytes into lines. A line ends at CR, and a LF right after the CR belongs to that line
// end; a LF on its own stays inside the line. A Ctrl-Z byte ends the data. No encoding is
// recognised.
//
// A line longer than the bound is read to its end but not kept: what it gives keeps the line's
// form, its value and whether it has one (ClassifyLine), and holds at most about the bound. Of a
// blank run at the start one byte stays; then the first bytes up to the bound, the first "=" and
// the value's bytes after it, wherever they are; of the rest only whether it holds anything but
// blanks. A key cut at the bound is longer than any command's, and names none: the bound must be
// longer than those.
class LineSplitter {
public:
    explicit LineSplitter(ByteSource& source, std::size_t maxLineBytes = kMaxLineBytes)
        : source_(source), maxLineBytes_(maxLineBytes)
    {
    }

    // True at the end of the data or before a Ctrl-Z. May read from the source.
    bool AtEnd();
    // The next line without its line end; empty when AtEnd().
    std::string ReadLine();

private:
    // What happens to the bytes of a line beyond the bound.
    enum class Beyond {
        Keep,   // kept, up to `keepUpTo_`
        Blank,  // the line so far is one blank: further blanks go
        Key,    // the key is cut: bytes go until the first "=", noting the first that is no blank
        Rest,   // the value is complete: bytes go, noting the first that is no blank
    };

    // Makes at least one byte available unless the data is over.
    bool Fill();
    // Adds bytes of the current line to it.
    void Take(std::string_view bytes);
    // The line has reached `keepUpTo_` and goes on: decides what its further bytes do.
    void Overflow();
    // Bytes that go: the first of them that is no blank is kept for the line's end.
    void NoteRest(std::string_view bytes);

    ByteSource& source_;
    std::string_view chunk_;
    bool drained_ = false;
    const std::size_t maxLineBytes_;
    std::string line_;
    Beyond beyond_ = Beyond::Keep;
    std::size_t keepUpTo_ = 0;
    char restMark_ = 0;  // the first byte that is no blank of what went, or 0
};
