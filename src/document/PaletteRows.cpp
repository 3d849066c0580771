#include "document/PaletteRows.h"

#include <emmintrin.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// The colours met so far and their indices, in a table small enough to stay in the cache.
class ColorIndex {
public:
    // The colour's index, or -1 once there would be more than 256.
    int Of(QRgb color)
    {
        // Multiplicative hashing: the product is meant to wrap at 32 bits.
        std::size_t slot = static_cast<std::uint32_t>(color * 2654435761u) % kSlots;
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

// The first colour after `first` in reading order; `first` itself in a picture of one colour.
QRgb SecondColor(const QImage& picture, QRgb first)
{
    const int width = picture.width();
    const int height = picture.height();
    for (int y = 0; y < height; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const auto* other = std::find_if(
            pixels, pixels + width, [first](QRgb pixel) { return (pixel & kColorBits) != first; });
        if (other != pixels + width) return *other & kColorBits;
    }
    return first;
}

// A byte's bits in the opposite order.
constexpr std::array<png_byte, 256> kReversedBits = [] {
    std::array<png_byte, 256> reversed{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned bit = 0; bit < 8; ++bit)
            if (byte & (1u << bit)) reversed[byte] |= static_cast<png_byte>(0x80u >> bit);
    return reversed;
}();

constexpr int kPackedPixels = 16;

// Four pixels' colours, side by side.
__m128i FourColors(const QRgb* pixels)
{
    const __m128i colorBits = _mm_set1_epi32(static_cast<int>(kColorBits));
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)), colorBits);
}

// Sixteen lanes of all ones or zeros, four to an argument, as a mask of 16 bits, lane 0 lowest.
unsigned LaneMask(__m128i a, __m128i b, __m128i c, __m128i d)
{
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d))));
}

// Sixteen pixels of two colours as the bits of two bytes, the leftmost pixel highest, compared
// side by side. True where a pixel has neither colour.
bool PackSixteen(const QRgb* pixels, __m128i first, __m128i second, png_byte* bytes)
{
    const __m128i a = FourColors(pixels);
    const __m128i b = FourColors(pixels + 4);
    const __m128i c = FourColors(pixels + 8);
    const __m128i d = FourColors(pixels + 12);
    const __m128i aSecond = _mm_cmpeq_epi32(a, second);
    const __m128i bSecond = _mm_cmpeq_epi32(b, second);
    const __m128i cSecond = _mm_cmpeq_epi32(c, second);
    const __m128i dSecond = _mm_cmpeq_epi32(d, second);
    const unsigned seconds = LaneMask(aSecond, bSecond, cSecond, dSecond);
    bytes[0] = kReversedBits[seconds & 0xFF];
    bytes[1] = kReversedBits[seconds >> 8];
    const unsigned either = LaneMask(_mm_or_si128(aSecond, _mm_cmpeq_epi32(a, first)),
                                     _mm_or_si128(bSecond, _mm_cmpeq_epi32(b, first)),
                                     _mm_or_si128(cSecond, _mm_cmpeq_epi32(c, first)),
                                     _mm_or_si128(dSecond, _mm_cmpeq_epi32(d, first)));
    return either != 0xFFFF;
}

// Most figures are a background and one pen: their rows are packed a bit a pixel straight from
// the pixels, without a branch on any of them. The colours get the indices the general way would
// give them, in order of appearance, so the file is the same. Nothing for a picture of one colour
// or of more than two.
std::optional<PaletteRows> AsTwoColors(const QImage& picture)
{
    const int width = picture.width();
    const int height = picture.height();
    if (width == 0 || height == 0) return std::nullopt;
    const QRgb first = picture.pixel(0, 0) & kColorBits;
    const QRgb second = SecondColor(picture, first);
    if (second == first) return std::nullopt;
    PaletteRows palette;
    palette.bits = 1;
    palette.rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    palette.rows.resize(palette.rowBytes * static_cast<std::size_t>(height));
    const __m128i firstLanes = _mm_set1_epi32(static_cast<int>(first));
    const __m128i secondLanes = _mm_set1_epi32(static_cast<int>(second));
    const auto rowBytes = static_cast<int>(palette.rowBytes);
    for (int y = 0; y < height; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        png_byte* row = palette.rows.data() + static_cast<std::size_t>(y) * palette.rowBytes;
        bool others = false;
        int x = 0;
        for (; x + kPackedPixels <= width; x += kPackedPixels)
            others |= PackSixteen(pixels + x, firstLanes, secondLanes, row + x / 8);
        if (x < width) {
            // The row's last pixels, and the first colour after them: bits past the row's end
            // are 0, as the format wants them.
            std::array<QRgb, kPackedPixels> last;
            last.fill(first);
            std::copy(pixels + x, pixels + width, last.begin());
            png_byte bytes[2];
            others |= PackSixteen(last.data(), firstLanes, secondLanes, bytes);
            std::copy(bytes, bytes + (rowBytes - x / 8), row + x / 8);
        }
        if (others) return std::nullopt;
    }
    for (const QRgb color : {first, second})
        palette.colors.push_back({static_cast<png_byte>(qRed(color)),
                                  static_cast<png_byte>(qGreen(color)),
                                  static_cast<png_byte>(qBlue(color))});
    return palette;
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

}  // namespace

std::optional<PaletteRows> AsPaletteRows(const QImage& picture)
{
    if (std::optional<PaletteRows> rows = AsTwoColors(picture)) return rows;
    return AsPalette(picture);
}
