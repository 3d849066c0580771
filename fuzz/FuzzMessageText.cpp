// Decodes arbitrary bytes as a script message's Shift-JIS text. Any bytes give text; what was
// decoded must encode back to code page 932 and decode to itself, and plain ASCII stays as it is.

#include <iconv.h>

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ShiftJis.h"

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// UTF-8 to code page 932; traps when a character has no encoding there.
std::string EncodeCp932(const QString& text)
{
    static const iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) __builtin_trap();
    QByteArray utf8 = text.toUtf8();
    std::string encoded(static_cast<std::size_t>(utf8.size()) * 2 + 4, '\0');
    char* in = utf8.data();
    std::size_t inLeft = static_cast<std::size_t>(utf8.size());
    char* out = encoded.data();
    std::size_t outLeft = encoded.size();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
        __builtin_trap();
    encoded.resize(encoded.size() - outLeft);
    return encoded;
}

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
        if (DecodeShiftJis(EncodeCp932(piece)) != piece) __builtin_trap();
    }
    return 0;
}
