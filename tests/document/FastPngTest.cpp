// Batch mode's PNG writer: palette rows of as few bits as the colours need, RGB rows beyond 256
// colours; either way the pixels read back as they were.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include "document/FastPng.h"

namespace {

// A picture of `colors` colours in stripes, one of them split by a pixel of another.
QImage Stripes(int colors)
{
    QImage picture(601, 37, QImage::Format_RGB32);  // odd widths end a packed row in mid-byte
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The stray pixel walks across the writer's blocks of pixels from row to row.
            const int stripe = x * colors / picture.width() + (x == 5 + y ? 1 : 0);
            const int i = (stripe + y) % colors;
            picture.setPixel(x, y, qRgb(i & 0xFF, (i * 7) & 0xFF, i >> 8));
        }
    return picture;
}

void ExpectReadBackAsItWas(const QImage& picture)
{
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(WriteFastPng(buffer, picture));
    buffer.close();
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const QImage read = QImageReader(&buffer, "png").read();
    ASSERT_EQ(read.size(), picture.size());
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture);
}

TEST(FastPng, PixelsReadBackForEveryDepth)
{
    for (const int colors : {1, 2, 3, 4, 5, 16, 17, 256, 257, 600}) {
        SCOPED_TRACE(colors);
        ExpectReadBackAsItWas(Stripes(colors));
    }
}

// Two colours are packed straight from the pixels until a third turns up, however late.
TEST(FastPng, AThirdColourAtTheEndIsKept)
{
    for (const int width : {600, 601, 609, 7}) {
        SCOPED_TRACE(width);
        QImage picture = Stripes(2).copy(0, 0, width, 37);
        picture.setPixel(width - 1, 36, qRgb(200, 10, 10));
        ExpectReadBackAsItWas(picture);
    }
}

}  // namespace
