/*
 * Finds the text stored under a keyword in a PNG, and builds a PNG that carries such a text.
 * Reading passes from a path to a descriptor to a buffered forward stream, walks the chunks until
 * the keyword matches, then checks that chunk's CRC and decodes it by its type. Writing works on a
 * whole PNG in memory, copying chunks and adding a freshly compressed one. Both directions apply
 * the same keyword rule and size bound, so a text accepted for writing is not too large to read.
 * Reading reports failure as an empty optional; writing throws.
 */
#include "document/PngText.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "document/RegularFile.h"

namespace {

// PNG limits a chunk's length to 31 bits, so a larger value means damaged data.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr std::size_t kMaxKeywordBytes = 79;
constexpr std::size_t kStreamBufferBytes = std::size_t{64} * 1024;
constexpr char kCompressed = 1;
constexpr char kDeflate = 0;

// The first byte is the most significant: 00 00 01 02 gives 258. Each of the first three bytes is
// widened before its shift, so a high bit does not land in the sign of an int.
std::uint32_t BigEndian(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

void AppendBigEndian(std::string& out, std::uint32_t value)
{
    // Shifts of 24, 16, 8 and 0 put the high byte first, so 258 becomes 00 00 01 02, which
    // BigEndian turns back into 258.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

bool IsTextType(std::string_view type)
{
    return type == "tEXt" || type == "zTXt" || type == "iTXt";
}

std::uint32_t Crc(std::string_view type, std::string_view data)
{
    // A PNG CRC covers the type and the data but not the length. Passing the first result into the
    // second call gives the CRC of both as if they were one run of bytes.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    return static_cast<std::uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// A regular file read forwards; skipping seeks past what is not in the buffer.
class FileStream {
public:
    explicit FileStream(int fd) : fd_(fd), buffer_(kStreamBufferBytes) {}

    // Exactly `size` bytes; false at the end of the file or on a failure.
    bool Read(char* out, std::size_t size)
    {
        while (size > 0) {
            // Fill overwrites the buffer from its start, so it may run only when every buffered
            // byte has been used. A request larger than the buffer is served in several rounds.
            if (begin_ == end_ && !Fill()) return false;
            const std::size_t part = std::min(size, end_ - begin_);
            std::copy_n(buffer_.data() + begin_, part, out);
            begin_ += part;
            out += part;
            size -= part;
        }
        return true;
    }

    bool Skip(std::uint64_t size)
    {
        const std::size_t buffered = end_ - begin_;
        if (size <= buffered) {
            begin_ += static_cast<std::size_t>(size);
            return true;
        }
        begin_ = end_ = 0;
        // The descriptor already stands behind the whole buffer, so only the part beyond it is
        // sought: with 1000 bytes unread, skipping 5000 moves it by 4000. Seeking past the end of
        // a regular file succeeds, and the next Read is what fails.
        return ::lseek(fd_, static_cast<off_t>(size - buffered), SEEK_CUR) >= 0;
    }

private:
    bool Fill()
    {
        ssize_t count = 0;
        // A signal may interrupt the read before any data arrives; that is no end of file, so the
        // read is repeated.
        do {
            count = ::read(fd_, buffer_.data(), buffer_.size());
        } while (count < 0 && errno == EINTR);
        begin_ = 0;
        // At the end of the file or on a failure the range is left empty, so a later Read tries to
        // fill again instead of handing out old bytes.
        end_ = count > 0 ? static_cast<std::size_t>(count) : 0;
        return count > 0;
    }

    int fd_;
    std::vector<char> buffer_;
    // The unread bytes are those from begin_ up to end_; the two are equal when nothing is
    // buffered.
    std::size_t begin_ = 0, end_ = 0;
};

// The zlib stream inflated, or none when it is damaged, cut short, or inflates past the bound.
std::optional<std::string> Inflate(std::string_view compressed)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    // ReadText has already held the chunk to kMaxEmbeddedScriptBytes, so the size fits zlib's
    // narrower type.
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    std::array<char, kStreamBufferBytes> part;
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(part.data());
        stream.avail_out = static_cast<uInt>(part.size());
        // When the input runs out before the stream ends, a call that can make no progress returns
        // Z_BUF_ERROR, which ends the loop.
        result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = part.size() - stream.avail_out;
        // Checked before appending, so a small chunk that inflates enormously costs at most the
        // bound plus one part. The error code only serves to make the result differ from
        // Z_STREAM_END.
        if (out.size() + produced > kMaxEmbeddedScriptBytes) {
            result = Z_MEM_ERROR;
            break;
        }
        // Grown by hand, so that the text never holds more than the bound.
        if (out.size() + produced > out.capacity())
            out.reserve(std::min(std::max(2 * out.capacity(), out.size() + produced),
                                 kMaxEmbeddedScriptBytes));
        out.append(part.data(), produced);
    }
    inflateEnd(&stream);
    // Z_STREAM_END comes only once the stream is complete and its checksum agrees, so partial text
    // is never returned.
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

// The text of a chunk's data after its keyword and NUL.
std::optional<PngTextChunk> TextOf(std::string_view type, std::string_view data)
{
    using Encoding = PngTextChunk::Encoding;
    if (type == "tEXt") return PngTextChunk{Encoding::Latin1, std::string(data)};
    if (type == "zTXt") {
        // In zTXt the byte after the keyword's NUL names the compression method, and the zlib
        // stream starts right behind it.
        if (data.empty() || data[0] != kDeflate) return std::nullopt;
        std::optional<std::string> text = Inflate(data.substr(1));
        if (!text) return std::nullopt;
        return PngTextChunk{Encoding::Latin1, std::move(*text)};
    }
    // iTXt: compression flag and method, then the language tag and the translated keyword, each
    // ended by a NUL.
    if (data.size() < 2) return std::nullopt;
    const char flag = data[0];
    const char method = data[1];
    data.remove_prefix(2);
    // Each round drops one field with its NUL. Two empty fields are just two NULs, which leaves
    // the text itself at the front.
    for (int field = 0; field < 2; ++field) {
        const std::size_t end = data.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        data.remove_prefix(end + 1);
    }
    // The method byte matters only for compressed text, so it is not looked at here.
    if (flag == 0) return PngTextChunk{Encoding::Utf8, std::string(data)};
    if (flag != kCompressed || method != kDeflate) return std::nullopt;
    std::optional<std::string> text = Inflate(data);
    if (!text) return std::nullopt;
    return PngTextChunk{Encoding::Utf8, std::move(*text)};
}

std::optional<PngTextChunk> ReadText(FileStream& in, std::string_view keyword)
{
    std::string signature(kPngSignature.size(), '\0');
    if (!in.Read(signature.data(), signature.size()) || signature != kPngSignature)
        return std::nullopt;
    // The NUL belongs to the comparison: without it, a keyword would also match longer ones that
    // begin with it.
    const std::string wanted = std::string(keyword) + '\0';
    for (;;) {
        unsigned char head[8];
        if (!in.Read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
        const std::uint32_t length = BigEndian(head);
        const std::string_view type(reinterpret_cast<const char*>(head + 4), 4);
        if (length > kMaxChunkLength || type == "IEND") return std::nullopt;
        std::string data;
        if (IsTextType(type)) {
            // Only as much as the keyword needs is read. A shorter chunk yields fewer bytes than
            // wanted, and other chunk types leave data empty, so neither can match.
            data.resize(std::min<std::size_t>(length, wanted.size()));
            if (!in.Read(data.data(), data.size())) return std::nullopt;
        }
        if (data != wanted) {
            // What is left is the rest of the data and the four CRC bytes. For a chunk of 100
            // bytes with 4 already read, that is 100.
            if (!in.Skip(std::uint64_t{length} - data.size() + 4)) return std::nullopt;
            continue;
        }
        // The chunk of the keyword: read whole and checked, the only one ever decompressed.
        if (length > kMaxEmbeddedScriptBytes) return std::nullopt;
        // The match proves that length is at least wanted.size(), so the subtraction below cannot
        // wrap. The bytes already read stay in front, because the CRC covers them too.
        data.resize(length);
        unsigned char crc[4];
        if (!in.Read(data.data() + wanted.size(), length - wanted.size()) ||
            !in.Read(reinterpret_cast<char*>(crc), sizeof crc) || BigEndian(crc) != Crc(type, data))
            return std::nullopt;
        return TextOf(type, std::string_view(data).substr(wanted.size()));
    }
}

// Emptiness is tested before front() and back() are used. The allowed ranges leave out NUL, which
// the chunk format needs as the keyword's end, and the codes 127 to 160.
bool ValidKeyword(std::string_view keyword)
{
    if (keyword.empty() || keyword.size() > kMaxKeywordBytes) return false;
    if (keyword.front() == ' ' || keyword.back() == ' ' || keyword.find("  ") != keyword.npos)
        return false;
    return std::ranges::all_of(keyword, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= 32 && byte <= 126) || byte >= 161;
    });
}

std::string Deflate(std::string_view text)
{
    // compressBound gives the largest size the result can take. compress2 then sets size to the
    // bytes it really used, and the string is cut down to that.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::length_error("text too large to compress");
    out.resize(size);
    return out;
}

std::string Chunk(std::string_view type, std::string_view data)
{
    std::string chunk;
    AppendBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    chunk += type;
    chunk += data;
    AppendBigEndian(chunk, Crc(type, data));
    return chunk;
}

std::string TextChunk(std::string_view keyword, const PngTextChunk& text)
{
    constexpr char kBeyond[] = "text beyond what is read back";
    if (text.bytes.size() > kMaxEmbeddedScriptBytes) throw std::length_error(kBeyond);
    std::string data(keyword);
    data += '\0';
    const bool latin1 = text.encoding == PngTextChunk::Encoding::Latin1;
    if (latin1) {
        data += kDeflate;
    } else {
        // Compressed, by deflate, with an empty language tag and translated keyword.
        data += kCompressed;
        data += kDeflate;
        data += '\0';
        data += '\0';
    }
    data += Deflate(text.bytes);
    // The stored form counts the keyword and header bytes as well, and poorly compressible text
    // can grow, so it is measured again against the limit ReadText puts on a chunk's length.
    if (data.size() > kMaxEmbeddedScriptBytes) throw std::length_error(kBeyond);
    return Chunk(latin1 ? "zTXt" : "iTXt", data);
}

}  // namespace

std::optional<PngTextChunk> ReadPngText(const std::string& path, std::string_view keyword)
{
    if (!ValidKeyword(keyword)) return std::nullopt;
    const RegularFile file(path);
    if (!file.IsOpen()) return std::nullopt;
    return ReadPngText(file.Descriptor(), keyword);
}

std::optional<PngTextChunk> ReadPngText(int fd, std::string_view keyword)
{
    // Starting from the beginning makes the result independent of earlier reads. The offset is
    // left wherever buffering took it, so a caller that reads on must seek first.
    if (!ValidKeyword(keyword) || ::lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
    FileStream in(fd);
    return ReadText(in, keyword);
}

std::string WithPngText(std::string_view png, std::string_view keyword, const PngTextChunk& text)
{
    if (!ValidKeyword(keyword)) throw std::invalid_argument("not a PNG keyword");
    if (!png.starts_with(kPngSignature)) throw std::invalid_argument("not a PNG");
    const std::string wanted = std::string(keyword) + '\0';
    std::string out(kPngSignature);
    bool inserted = false;
    for (std::size_t at = kPngSignature.size(); at < png.size();) {
        // A chunk takes at least 12 bytes: length, type and CRC at four each. Having ruled out
        // less, the next check can subtract 12 without wrapping, and needs no sum that might
        // overflow.
        if (png.size() - at < 12) throw std::invalid_argument("a PNG chunk cut short");
        const std::uint32_t length = BigEndian(reinterpret_cast<const unsigned char*>(&png[at]));
        if (length > kMaxChunkLength || png.size() - at - 12 < length)
            throw std::invalid_argument("a PNG chunk cut short");
        const std::string_view type = png.substr(at + 4, 4);
        const std::string_view data = png.substr(at + 8, length);
        // Readers stop at IEND, so what follows it is kept as it was and holds no image data.
        if (type == "IEND") {
            out += png.substr(at);
            break;
        }
        // The new chunk goes in once, ahead of the first IDAT; further IDATs are merely copied.
        if (type == "IDAT" && !inserted) {
            out += TextChunk(keyword, text);
            inserted = true;
        }
        // Old text chunks of this keyword are dropped on either side of the image data, so a
        // reader cannot meet a stale one first.
        if (!IsTextType(type) || !data.starts_with(wanted)) out += png.substr(at, 12 + length);
        at += 12 + length;
    }
    // Reached without an insertion when IEND or the end of the bytes came before any IDAT.
    if (!inserted) throw std::invalid_argument("a PNG without image data");
    return out;
}
