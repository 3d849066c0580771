// Reads arbitrary bytes as an SVG for the history it may carry, as opening a picture does: any
// input gives a history or none, within the bound. And the input taken as a history, written into
// an SVG's metadata the way the export writes it, reads back byte for byte.

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/PngText.h"
#include "support/SvgWithHistory.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    new QCoreApplication(*argc, *argv);  // the decoders of text need none, Qt's XML reader may
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> found =
        HistoryOfSvg(QByteArray(bytes.data(), static_cast<qsizetype>(size)));
    if (found && found->size() > kMaxEmbeddedScriptBytes) __builtin_trap();
    if (HistoryOfSvg(SvgWithHistory(bytes)) != std::string(bytes)) __builtin_trap();
    return 0;
}
