// Decodes arbitrary bytes as a script message's Shift-JIS text. Any bytes give text; what was
// decoded must encode back to code page 932 and decode to itself, and plain ASCII stays as it is.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/ShiftJis.h"

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool IsAscii(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString text = DecodeShiftJis(bytes);
    if (!text.isValidUtf16()) __builtin_trap();
    if (IsAscii(bytes) && text != QLatin1String(bytes.data(), static_cast<qsizetype>(size)))
        __builtin_trap();
    // At most one replacement a byte, and every piece between them round-trips.
    if (text.count(kReplacement) > static_cast<qsizetype>(size)) __builtin_trap();
    for (const QString& piece : text.split(kReplacement)) {
        const std::optional<std::string> encoded = EncodeShiftJis(piece);
        if (!encoded || DecodeShiftJis(*encoded) != piece) __builtin_trap();
    }
    return 0;
}
