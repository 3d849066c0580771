#include "document/FastPng.h"

#include <png.h>
#include <zlib.h>

#include <QIODevice>
#include <QImage>
#include <optional>

#include "document/PaletteRows.h"

namespace {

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
    std::optional<PaletteRows> palette = AsPaletteRows(rgb);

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
