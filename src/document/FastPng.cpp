#include "FastPng.h"

#include <png.h>
#include <zlib.h>

#include <QIODevice>
#include <QImage>
#include <array>
#include <optional>
#include <vector>

namespace {

// A figure has few colours: a background, a pen or two, a gradation's few hundred at most. Up to
// 256 of them, the rows are indices into a palette, in as few bits as the count needs: far less
// to compress, and the same pixels when read back.
struct PaletteRows {
    std::vector<png_color> colors;
    int bits = 8;
    std::size_t rowBytes = 0;
    std::vector<png_byte> rows;
};

// The colours met so far and their indices, in a table small enough to stay in the cache.
class ColorIndex {
public:
    // The colour's index, or -1 once there would be more than 256.
    int Of(QRgb color)
    {
        std::size_t slot = (color * 2654435761u) % kSlots;
        while (used_[slot] && keys_[slot] != color) slot = (slot + 1) % kSlots;
        if (used_[slot]) return values_[slot];
        if (count_ == 256) return -1;
        used_[slot] = true;
        keys_[slot] = color;
        values_[slot] = count_;
        colors_.push_back({static_cast<png_byte>(qRed(color)), static_cast<png_byte>(qGreen(color)),
                           static_cast<png_byte>(qBlue(color))});
        return count_++;
    }
    std::vector<png_color>& Colors() { return colors_; }

private:
    static constexpr std::size_t kSlots = 1024;
    std::array<bool, kSlots> used_{};
    std::array<QRgb, kSlots> keys_{};
    std::array<int, kSlots> values_{};
    std::vector<png_color> colors_;
    int count_ = 0;
};

// Packs one row of pixels into palette indices of `bits` each, the leftmost pixel in a byte's
// highest bits; false once the picture has more than 256 colours.
bool PackRow(const QRgb* pixels, int width, int bits, ColorIndex& index, png_byte* row)
{
    QRgb last = ~0u;
    int lastIndex = 0;
    int shift = 8 - bits;
    png_byte byte = 0;
    for (int x = 0; x < width; ++x) {
        const QRgb color = pixels[x] & 0xFFFFFF;
        if (color != last) {
            last = color;
            lastIndex = index.Of(color);
            if (lastIndex < 0) return false;
        }
        byte = static_cast<png_byte>(byte | (lastIndex << shift));
        shift -= bits;
        if (shift < 0) {
            *row++ = byte;
            byte = 0;
            shift = 8 - bits;
        }
    }
    if (shift != 8 - bits) *row = byte;
    return true;
}

std::optional<PaletteRows> AsPalette(const QImage& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    // The colours first, then the rows in as few bits as they need.
    ColorIndex index;
    std::vector<png_byte> scratch(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y)
        if (!PackRow(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), width, 8, index,
                     scratch.data()))
            return std::nullopt;
    PaletteRows palette;
    const std::size_t count = index.Colors().size();
    palette.bits = count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
    palette.rowBytes = (static_cast<std::size_t>(width) * palette.bits + 7) / 8;
    palette.rows.assign(palette.rowBytes * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        PackRow(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), width, palette.bits,
                index, palette.rows.data() + static_cast<std::size_t>(y) * palette.rowBytes);
    palette.colors = std::move(index.Colors());
    return palette;
}

void WriteBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        png_error(png, "write failed");
}

void Flush(png_structp) {}

// libpng reports an error by a long jump back here: everything with a destructor is made before.
bool WriteRows(png_structp png, png_infop info, const QImage& picture, PaletteRows* palette)
{
    if (setjmp(png_jmpbuf(png))) return false;
    const auto width = png_uint_32(picture.width());
    const auto height = png_uint_32(picture.height());
    if (palette) {
        png_set_IHDR(png, info, width, height, palette->bits, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, palette->colors.data(), int(palette->colors.size()));
    } else {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    // The figures are mostly runs of one background colour, which filters would only break up.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // zlib's usual matching, not its run-length strategy, which finds runs of single bytes only
    // and misses those of a three-byte background colour.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_write_info(png, info);
    if (palette) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_write_row(png, palette->rows.data() + y * palette->rowBytes);
    } else {
        // RGB32 pixels lie in memory as blue, green, red and an unused byte.
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        for (png_uint_32 y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(picture.constScanLine(int(y))));
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool WriteFastPng(QIODevice& device, const QImage& picture)
{
    const QImage rgb = picture.format() == QImage::Format_RGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    std::optional<PaletteRows> palette = AsPalette(rgb);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    bool written = false;
    if (info) {
        png_set_write_fn(png, &device, WriteBytes, Flush);
        written = WriteRows(png, info, rgb, palette ? &*palette : nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return written;
}
