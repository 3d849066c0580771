// Reads arbitrary bytes as an SVG for the history it may carry, as opening a picture does: any
// input gives a history or none, within the bound, and a history only from an SVG. And the input
// taken as a history, written into an SVG's metadata the way the export writes it, reads back byte
// for byte.

#include <QBuffer>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/PngText.h"
#include "document/VectorFigure.h"
#include "support/SvgWithHistory.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    new QCoreApplication(*argc, *argv);  // the decoders of text need none, Qt's XML reader may
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    QByteArray copy(bytes.data(), static_cast<qsizetype>(size));
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    const SvgReading found = ReadSvg(device);
    if (found.history && (!found.svg || found.history->size() > kMaxEmbeddedScriptBytes))
        __builtin_trap();
    if (HistoryOfSvg(SvgWithHistory(bytes)) != std::string(bytes)) __builtin_trap();
    return 0;
}
