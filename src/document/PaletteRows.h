#pragma once

// A picture of few colours as PNG palette rows. A figure has few: a background, a pen or two, a
// gradation's few hundred at most. Up to 256 of them, the rows are indices into a palette, in as
// few bits as the count needs: far less to compress, and the same pixels when read back.

#include <png.h>

#include <cstddef>
#include <optional>
#include <vector>

class QImage;

struct PaletteRows {
    // In order of appearance, reading the picture row by row.
    std::vector<png_color> colors;
    int bits = 8;
    std::size_t rowBytes = 0;
    std::vector<png_byte> rows;
};

// The rows of an opaque RGB32 picture; nothing for a picture of more than 256 colours.
std::optional<PaletteRows> AsPaletteRows(const QImage& picture);
