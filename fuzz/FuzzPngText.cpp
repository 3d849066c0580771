// Reads arbitrary files for the program's text chunk, as the program opens a picture, and writes
// arbitrary text into a PNG and reads it back. The first input byte chooses: even, the rest is
// the file, which must be read to an end within the bound, and whatever text it gives must come
// back exactly from the file written with it, when the file is a PNG the writer takes; odd, the
// rest is the text (bit 1: UTF-8), which must come back exactly from a small PNG.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "MemoryFile.h"
#include "document/PngText.h"

namespace {

constexpr char kKey[] = "gearpen-script";

// A 1 x 1 grey PNG.
constexpr std::string_view kSmallPng{
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
    "\x00\x01\x08\x00\x00\x00\x00\x3a\x7e\x9b\x55\x00\x00\x00\x0a\x49\x44\x41\x54\x78\x9c\x63"
    "\x60\x00\x00\x00\x02\x00\x01\x48\xaf\xa4\x71\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
    "\x82",
    67};

std::optional<PngTextChunk> Read(std::string_view file)
{
    const MemoryFile memory(file);
    return ReadPngText(memory.Path(), kKey);
}

// Written into the PNG, the text reads back as it was.
void ExpectRoundTrip(std::string_view png, const PngTextChunk& text)
{
    std::string written;
    try {
        written = WithPngText(png, kKey, text);
    } catch (const std::logic_error&) {
        return;  // no PNG the writer takes, or text past the bound
    }
    const std::optional<PngTextChunk> read = Read(written);
    if (!read || read->encoding != text.encoding || read->bytes != text.bytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 1) {
        const auto encoding =
            data[0] & 2 ? PngTextChunk::Encoding::Utf8 : PngTextChunk::Encoding::Latin1;
        ExpectRoundTrip(kSmallPng, {encoding, std::string(rest)});
        return 0;
    }
    const std::optional<PngTextChunk> text = Read(rest);
    if (!text) return 0;
    if (text->bytes.size() > kMaxEmbeddedScriptBytes) __builtin_trap();
    ExpectRoundTrip(rest, *text);
    return 0;
}
