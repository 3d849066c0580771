#pragma once

// One text chunk of a PNG file, found by its keyword. The reader walks the chunks from the file
// as a stream: it reads each chunk's length and type, skips the data of every chunk it does not
// want without reading it, and decompresses nothing but the one chunk it returns. Qt's reader
// cannot do this: it inflates every compressed text chunk of the file at once, and it folds line
// ends into blanks. Qt-free, so the fuzz target links it alone.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The bound on the text chunk read, both as stored and once inflated, and so on what reading a
// file may hold. A picture's script is its settings and the history of what was done since its
// last clear; the largest history a user can make is far smaller, so a larger chunk is none of
// ours.
inline constexpr std::size_t kMaxEmbeddedScriptBytes = std::size_t{16} << 20;

// The eight bytes every PNG file begins with.
inline constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

struct PngTextChunk {
    // tEXt and zTXt hold Latin-1, iTXt UTF-8.
    enum class Encoding { Latin1, Utf8 };
    Encoding encoding = Encoding::Latin1;
    std::string bytes;
};

// The text of the first tEXt, zTXt or iTXt chunk with this keyword in the PNG file at `path` (the
// file system's bytes), exactly as stored. None for anything but a regular file (never waiting on
// a FIFO or a device), for a file that is no PNG, without such a chunk, or when that chunk is
// damaged (its CRC, its compression) or larger than kMaxEmbeddedScriptBytes either way.
std::optional<PngTextChunk> ReadPngText(const std::string& path, std::string_view keyword);
// The same from an open regular file, read from its start.
std::optional<PngTextChunk> ReadPngText(int fd, std::string_view keyword);

// The PNG with the text as a compressed chunk of this keyword (zTXt for Latin-1, iTXt for UTF-8)
// before its first IDAT, in place of any text chunk of that keyword it had; anything after IEND
// is kept untouched. Throws std::invalid_argument for a PNG without IDAT before IEND or a keyword
// that PNG does not allow (1 to 79 printable Latin-1 characters, no leading, trailing or double
// blank).
std::string WithPngText(std::string_view png, std::string_view keyword, const PngTextChunk& text);
