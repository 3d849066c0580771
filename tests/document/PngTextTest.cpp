// A PNG's text chunk read by its keyword: exactly as stored, from tEXt, zTXt and iTXt, and within
// its bound on hostile files (zip bombs, dozens of compressed chunks, damage, files that are no
// files). And the script a picture carries, as the program reads it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "document/FigureFiles.h"
#include "document/PngText.h"
#include "fixtures/Hostile.h"
#include "support/PeakMemory.h"
#include "support/PngPictures.h"

namespace {

using Encoding = PngTextChunk::Encoding;

// An array rather than a pointer, so that sizeof counts the closing NUL: 14 characters and 1, the
// same 15 bytes that keyword and separator take in a chunk.
constexpr char kKey[] = "gearpen-script";
// What a reader may hold beyond the process's usual scatter: the stored chunk and its text at
// their bound, and its buffers.
constexpr std::size_t kMemoryAllowed = 2 * kMaxEmbeddedScriptBytes + (8 << 20);

std::string RedPng() { return PlainPng({4, 3}, Qt::red); }

class PngText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Returns the path in the file system's encoding, as ReadPngText takes it. A second call with
    // the same name truncates the first file, so each result must be read before the next is
    // written.
    std::string Write(const std::string& bytes, const QString& name = "file.png")
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The size is passed because a PNG holds NUL bytes, at which a plain C string would end.
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return QFile::encodeName(file.fileName()).toStdString();
    }

    QTemporaryDir dir;
};

std::string Hostile(const char* name) { return QFile::encodeName(HostilePath(name)).toStdString(); }

struct Text {
    const char* name;
    Encoding encoding;
    // A view with its own length, from sv literals: "a\0b\0"sv keeps 4 bytes where a const char*
    // would keep 1.
    std::string_view bytes;
};

using namespace std::string_view_literals;

const Text kTexts[] = {
    {"CrLfLines", Encoding::Latin1, "N1=90\r\nN2=30\r\nSTART\r\n"sv},
    {"EveryByteButNul", Encoding::Latin1, "\x01\t\n\r \x7f\x80\xfe\xff=\x82\xa0"sv},
    {"NulInside", Encoding::Latin1, "a\0b\0"sv},
    {"Utf8", Encoding::Utf8, "MSG=\xe5\x9b\xb3\r\n"sv},
    {"Empty", Encoding::Utf8, ""sv},
};

class PngTextRoundTrip : public PngText, public ::testing::WithParamInterface<Text> {};

// Found by GoogleTest through the argument's type, so a failure shows the row's name instead of a
// dump of its bytes.
void PrintTo(const Text& text, std::ostream* out) { *out << text.name; }

TEST_P(PngTextRoundTrip, ComesBackExactlyAndThePictureStillDecodes)
{
    const PngTextChunk text{GetParam().encoding, std::string(GetParam().bytes)};
    // Written over an older text of the same keyword, which goes.
    const std::string older =
        WithPngText(RedPng(), kKey, {Encoding::Latin1, std::string(100, 'x')});
    const std::string png = WithPngText(older, kKey, text);
    const std::optional<PngTextChunk> read = ReadPngText(Write(png), kKey);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->encoding, text.encoding);
    EXPECT_EQ(read->bytes, text.bytes);
    // First and last occurrence agree only if the older chunk is gone. Both would also agree on
    // npos, but the text read above rules that out.
    EXPECT_EQ(png.find(kKey), png.rfind(kKey)) << "one chunk of the keyword";
    EXPECT_LT(png.find(kKey), png.find("IDAT"));
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(png), "png"));
    EXPECT_EQ(decoded.size(), QSize(4, 3));
    EXPECT_FALSE(ReadPngText(Write(png), "other key"));
}

INSTANTIATE_TEST_SUITE_P(Texts, PngTextRoundTrip, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

struct HostileCase {
    const char* file;
    std::optional<std::string_view> script;  // none: nothing is read
    // Compared only where a script is expected; rows with none leave the test before it.
    Encoding encoding = Encoding::Latin1;
};

constexpr std::string_view kSmallScript = "N1=77\r\nSTART\r\n";
// Only compared with what was read: no test here runs the script, so its SAVE line writes nothing.
constexpr std::string_view kAbsoluteSave =
    "N1=100\r\nN2=40\r\nSTART\r\nSAVE=/tmp/gearpen-hostile-absolute.png\r\nPENPOS=77\r\n";

const HostileCase kHostileCases[] = {
    {"crlf-tEXt.png", kSmallScript},
    {"save-absolute-tEXt.png", kAbsoluteSave},
    {"save-absolute-zTXt.png", kAbsoluteSave},
    {"save-absolute-iTXt.png", kAbsoluteSave, Encoding::Utf8},
    {"zip-bomb.png", std::nullopt},
    {"zip-bomb-iTXt.png", std::nullopt},
    {"sixty-chunks.png", kSmallScript},
    {"sixty-script-chunks.png", std::nullopt},
    {"bad-crc.png", std::nullopt},
    {"cut-short.png", std::nullopt},
};

// Needs no temporary directory, as it reads fixture files and writes none.
class HostilePng : public ::testing::TestWithParam<HostileCase> {};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.file; }

TEST_P(HostilePng, GivesTheChunkOrNothingWithinTheBound)
{
    // Declared outside the lambda so that the result outlives the measured call.
    std::optional<PngTextChunk> read;
    const std::size_t peak =
        PeakMemoryGrowth([&] { read = ReadPngText(Hostile(GetParam().file), kKey); });
    EXPECT_LE(peak, kMemoryAllowed);
    // Must stop the test on a difference, since both optionals are dereferenced below.
    ASSERT_EQ(read.has_value(), GetParam().script.has_value());
    if (!read) return;
    EXPECT_EQ(read->bytes, *GetParam().script);
    EXPECT_EQ(read->encoding, GetParam().encoding);
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePng, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             // Test names may not hold dashes or dots: "bad-crc.png" becomes
                             // "badcrcpng". File names must still differ once these are dropped.
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

// A chunk of exactly the bound is read; one byte more, stored or inflated, is not.
TEST_F(PngText, BoundHoldsForTheStoredAndTheInflatedText)
{
    // The bound on a stored chunk covers the keyword and NUL too, so the text gets 15 bytes less
    // than the bound.
    const std::size_t header = sizeof kKey;  // the keyword and its NUL
    std::string text(kMaxEmbeddedScriptBytes - header, 'a');
    const std::string png = RedPng();
    // "IDAT" is the chunk's type; its 4-byte length comes before it, and a new chunk must go in
    // ahead of that.
    const std::size_t idat = png.find("IDAT") - 4;
    // Builds an uncompressed tEXt chunk by hand. WithPngText cannot stand in for it: the text of
    // full size that it writes below is read back, which a plain chunk, 15 bytes over the bound,
    // would not be.
    const auto stored = [&](const std::string& data) {
        const std::string chunk = std::string(kKey) + '\0' + data;
        std::string out = png.substr(0, idat);
        // The length goes out highest byte first and counts keyword, NUL and text, but not type or
        // CRC: 300 gives 0, 0, 1, 44.
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>(chunk.size() >> shift & 0xFF);
        // The CRC covers the type and the data, not the length, so the two are joined before it is
        // taken.
        const std::string typed = "tEXt" + chunk;
        const auto crc =
            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        out += typed;
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(crc >> shift & 0xFF);
        return out + png.substr(idat);
    };
    EXPECT_TRUE(ReadPngText(Write(stored(text)), kKey));
    EXPECT_FALSE(ReadPngText(Write(stored(text + 'a')), kKey));

    // Here the text alone reaches the bound, without the keyword, because the limit on inflated
    // text counts only what comes out.
    const std::string inflated(kMaxEmbeddedScriptBytes, 'b');
    const std::string full = WithPngText(png, kKey, {Encoding::Latin1, inflated});
    EXPECT_EQ(ReadPngText(Write(full), kKey).value().bytes, inflated);
    EXPECT_THROW(WithPngText(png, kKey, {Encoding::Latin1, inflated + 'b'}), std::length_error);
}

// Never read, never waited on.
TEST_F(PngText, OnlyARegularFileIsRead)
{
    // Opening a FIFO for reading blocks until a writer comes, and none does, so a reader that
    // simply opened it would hang the test.
    const std::string fifo = QFile::encodeName(dir.filePath("waits.png")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, QFile::encodeName(dir.path()).toStdString(),
                                    std::string("/dev/zero"), std::string("/no/such/file.png")})
        EXPECT_FALSE(ReadPngText(path, kKey)) << path;
    EXPECT_FALSE(ReadPngText(Write("not a PNG at all"), kKey));
}

TEST_F(PngText, WritingNeedsImageDataAndAKeywordPngAllows)
{
    // The bare 8-byte signature has no image data before which a text could go.
    EXPECT_THROW(WithPngText("\x89PNG\r\n\x1a\n", kKey, {}), std::invalid_argument);
    EXPECT_THROW(WithPngText("GIF89a", kKey, {}), std::invalid_argument);
    for (std::string_view keyword : {""sv, " lead"sv, "trail "sv, "two  blanks"sv, "nul\0"sv})
        EXPECT_THROW(WithPngText(RedPng(), keyword, {}), std::invalid_argument) << keyword;
    // PNG keywords hold 1 to 79 bytes, so 80 is the first length too long.
    EXPECT_THROW(WithPngText(RedPng(), std::string(80, 'k'), {}), std::invalid_argument);
}

// Readers stop at IEND: image data after it is none, and bytes after it are not the picture's.
TEST_F(PngText, NothingAfterTheEndIsTakenForThePicture)
{
    const std::string png = RedPng();
    // IEND has no data: 4 bytes of length, 4 of type and 4 of CRC make 12, with the type at offset
    // 4.
    const std::size_t end = png.size() - 12;
    ASSERT_EQ(png.substr(end + 4, 4), "IEND");
    const std::string head = png.substr(0, png.find("IDAT") - 4);
    const std::string imageData = png.substr(head.size(), end - head.size());
    // The IDAT bytes are present but follow IEND, so a mere search for "IDAT" would wrongly accept
    // this file.
    EXPECT_THROW(WithPngText(head + png.substr(end) + imageData, kKey, {}), std::invalid_argument);

    const std::string trailing = png + imageData + "trailing bytes";
    const std::string written = WithPngText(trailing, kKey, {Encoding::Latin1, "N1=77\r\n"});
    // What follows IEND is carried over unchanged, even where it looks like image data.
    EXPECT_TRUE(written.ends_with(imageData + "trailing bytes"));
    const std::optional<PngTextChunk> read = ReadPngText(Write(written), kKey);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes, "N1=77\r\n");
}

// The picture's script as the program opens it: its bytes as saved, a UTF-8 chunk in the
// script's Shift-JIS, and nothing held beyond the bound on the hostile files.
TEST_F(PngText, EmbeddedScriptIsTheScriptAsSaved)
{
    EXPECT_EQ(EmbeddedScript(HostilePath("crlf-tEXt.png")), kSmallScript);
    EXPECT_EQ(EmbeddedScript(HostilePath("save-absolute-iTXt.png")), kAbsoluteSave);
    const std::string png =
        WithPngText(RedPng(), kKey, {Encoding::Utf8, "MSG=\xe5\x9b\xb3\xf0\x9f\x98\x80\r\n"});
    // The first character, 3 bytes in UTF-8, becomes the Shift-JIS pair 90 7D; the 4-byte emoji
    // has no Shift-JIS form and becomes a single question mark.
    EXPECT_EQ(EmbeddedScript(Write(png)), "MSG=\x90\x7d?\r\n");
    // An empty text counts as no script here, whereas ReadPngText returns the Empty row above as a
    // chunk that is present.
    EXPECT_FALSE(EmbeddedScript(Write(WithPngText(RedPng(), kKey, {}))));
    for (const char* file : {"sixty-chunks.png", "zip-bomb.png"}) {
        std::optional<std::string> script;
        EXPECT_LE(PeakMemoryGrowth([&] { script = EmbeddedScript(HostilePath(file)); }),
                  kMemoryAllowed)
            << file;
    }
}

}  // namespace
