#include "ShiftJis.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <memory>
#include <string>
#include <system_error>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

struct IconvCloser {
    void operator()(iconv_t converter) const { iconv_close(converter); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

Converter OpenConverter(const char* to = "UTF-8", const char* from = "CP932")
{
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::system_error(errno, std::generic_category(), "no CP932 decoder");
    return Converter(converter);
}

}  // namespace

QString DecodeShiftJis(std::string_view bytes)
{
    const Converter converter = OpenConverter();
    std::string decoded;
    std::array<char, 256> buffer;
    // iconv takes a non-const input pointer but never writes through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        const int error = errno;
        decoded.append(buffer.data(), out);
        if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
        // EILSEQ or EINVAL (cut off at the end): skip the byte that begins no character.
        decoded.append(kReplacement);
        ++in;
        --inLeft;
    }
    return QString::fromUtf8(decoded);
}

std::optional<std::string> EncodeShiftJis(const QString& text)
{
    const Converter converter = OpenConverter("CP932", "UTF-8");
    QByteArray utf8 = text.toUtf8();
    std::string encoded;
    std::array<char, 256> buffer;
    char* in = utf8.data();
    std::size_t inLeft = static_cast<std::size_t>(utf8.size());
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        const int error = errno;
        encoded.append(buffer.data(), out);
        if (result == static_cast<std::size_t>(-1) && error != E2BIG) return std::nullopt;
    }
    return encoded;
}
