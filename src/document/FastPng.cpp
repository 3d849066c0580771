#include "FastPng.h"

#include <png.h>
#include <zlib.h>

#include <QIODevice>
#include <QImage>

namespace {

void WriteBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        png_error(png, "write failed");
}

void Flush(png_structp) {}

// libpng reports an error by a long jump back to WriteRows, which holds no C++ objects.
bool WriteRows(png_structp png, png_infop info, const QImage& picture, png_textp text)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_text(png, info, text, 1);
    // The figures are mostly runs of one background colour, which filters would only break up.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // zlib's usual matching, not its run-length strategy, which finds runs of single bytes only
    // and misses those of a three-byte background colour.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_write_info(png, info);
    // RGB32 pixels lie in memory as blue, green, red and an unused byte.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < picture.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(picture.constScanLine(y)));
    png_write_end(png, info);
    return true;
}

}  // namespace

bool WriteFastPng(QIODevice& device, const QImage& picture, const char* key,
                  const QByteArray& text)
{
    const QImage rgb = picture.format() == QImage::Format_RGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    QByteArray keyBytes(key);
    QByteArray textBytes(text);
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = keyBytes.data();
    chunk.text = textBytes.data();
    chunk.text_length = std::size_t(textBytes.size());

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    bool written = false;
    if (info) {
        png_set_write_fn(png, &device, WriteBytes, Flush);
        written = WriteRows(png, info, rgb, &chunk);
    }
    png_destroy_write_struct(&png, &info);
    return written;
}
