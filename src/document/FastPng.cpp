#include "FastPng.h"

#include <png.h>
#include <zlib.h>

#include <QIODevice>
#include <QImage>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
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

constexpr QRgb kColorBits = 0xFFFFFF;

// Writes `value` for the run of `color` that goes on at `x`, and returns where the run ends. Most
// of a figure is long runs of its background, so blocks of pixels are compared at once (the
// compiler does them side by side) and their indices stored in one go. In the block where the
// run ends, a mask of the other pixels gives the end without a branch on each pixel.
int IndexRun(const QRgb* pixels, int x, int width, QRgb color, png_byte value, png_byte* row)
{
    constexpr int kBlock = 8;
    const std::uint64_t values = 0x0101010101010101u * value;
    for (; x + kBlock <= width; x += kBlock) {
        QRgb differ = 0;
        for (int k = 0; k < kBlock; ++k) differ |= pixels[x + k] ^ color;
        // Indices past the run's end are written again by the runs that follow.
        std::memcpy(row + x, &values, kBlock);
        if ((differ & kColorBits) == 0) continue;
        unsigned others = 0;
        for (int k = 0; k < kBlock; ++k)
            others |= unsigned{((pixels[x + k] ^ color) & kColorBits) != 0} << k;
        return x + std::countr_zero(others);
    }
    for (; x < width && ((pixels[x] ^ color) & kColorBits) == 0; ++x) row[x] = value;
    return x;
}

// One row of pixels as palette indices, a byte each; false once the picture has more than 256
// colours. Runs mostly alternate between two colours, the background and a pen, so the colour
// before last is kept beside the table.
bool IndexRow(const QRgb* pixels, int width, ColorIndex& index, png_byte* row)
{
    QRgb last = ~0u;
    QRgb beforeLast = ~0u;
    int lastValue = 0;
    int beforeLastValue = 0;
    for (int x = 0; x < width;) {
        const QRgb color = pixels[x] & kColorBits;
        const int value = color == beforeLast ? beforeLastValue : index.Of(color);
        if (value < 0) return false;
        x = IndexRun(pixels, x, width, color, static_cast<png_byte>(value), row);
        beforeLast = std::exchange(last, color);
        beforeLastValue = std::exchange(lastValue, value);
    }
    return true;
}

// Packs a row of byte indices into `Bits` each, the leftmost in a byte's highest bits. The row of
// indices is padded with zeros to whole bytes of the packed row. The indices of one packed byte
// are read as one number, and one multiplication moves each of them to its place in the top byte.
template <int Bits>
void PackRow(const png_byte* indices, std::size_t rowBytes, png_byte* row)
{
    constexpr int kPerByte = 8 / Bits;
    constexpr std::uint64_t kPlaces = [] {
        std::uint64_t places = 0;
        for (int k = 0; k < kPerByte; ++k)
            places |= std::uint64_t{1} << (Bits * (kPerByte - 1 - k) + 56 - 8 * k);
        return places;
    }();
    for (std::size_t i = 0; i < rowBytes; ++i, indices += kPerByte) {
        std::uint64_t group = 0;
        std::memcpy(&group, indices, kPerByte);
        row[i] = static_cast<png_byte>((group * kPlaces) >> 56);
    }
}

void PackRow(const png_byte* indices, std::size_t rowBytes, int bits, png_byte* row)
{
    switch (bits) {
    case 1: return PackRow<1>(indices, rowBytes, row);
    case 2: return PackRow<2>(indices, rowBytes, row);
    case 4: return PackRow<4>(indices, rowBytes, row);
    default: return PackRow<8>(indices, rowBytes, row);
    }
}

std::optional<PaletteRows> AsPalette(const QImage& picture)
{
    const auto width = static_cast<std::size_t>(picture.width());
    const auto height = static_cast<std::size_t>(picture.height());
    // Every row as byte indices first, since only the whole picture tells how many bits they need.
    const std::size_t stride = (width + 7) / 8 * 8;
    std::vector<png_byte> indices(stride * height, 0);
    ColorIndex index;
    for (std::size_t y = 0; y < height; ++y)
        if (!IndexRow(reinterpret_cast<const QRgb*>(picture.constScanLine(int(y))), int(width),
                      index, indices.data() + y * stride))
            return std::nullopt;
    PaletteRows palette;
    const std::size_t count = index.Colors().size();
    palette.bits = count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
    palette.rowBytes = (width * palette.bits + 7) / 8;
    palette.colors = std::move(index.Colors());
    palette.rows.resize(palette.rowBytes * height);
    for (std::size_t y = 0; y < height; ++y)
        PackRow(indices.data() + y * stride, palette.rowBytes, palette.bits,
                palette.rows.data() + y * palette.rowBytes);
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
    png_set_compression_level(png, Z_BEST_SPEED);
    // Palette rows repeat single bytes, which zlib's run-length strategy finds faster than its
    // usual matching, and in fewer bytes. RGB rows keep the usual matching, which also finds the
    // runs of a three-byte background colour.
    if (palette) png_set_compression_strategy(png, Z_RLE);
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
    // Referred to, not copied: a copy of a picture that a painter holds copies every pixel.
    const QImage converted = picture.format() == QImage::Format_RGB32
                                 ? QImage()
                                 : picture.convertToFormat(QImage::Format_RGB32);
    const QImage& rgb = converted.isNull() ? picture : converted;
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
