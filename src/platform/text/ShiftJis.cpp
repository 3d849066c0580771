#include "platform/text/ShiftJis.h"

#include <iconv.h>

#include <algorithm>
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
    // iconv_open reports a failure as (iconv_t)-1.
    if (converter == reinterpret_cast<iconv_t>(-1))  // NOLINT(performance-no-int-to-ptr)
        throw std::system_error(errno, std::generic_category(), "no CP932 converter");
    return Converter(converter);
}

// Converts the bytes piece by piece; at a byte that begins no character it can convert (EILSEQ,
// or EINVAL cut off at the end) `invalid` appends what stands for it and says how many bytes it
// takes, or 0 to give up.
template <typename Invalid>
bool Convert(iconv_t converter, std::string_view bytes, std::string& converted, Invalid invalid)
{
    std::array<char, 256> buffer;
    // iconv takes a non-const input pointer but never writes through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        converted.append(buffer.data(), out);
        if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
        const std::size_t taken =
            std::min(invalid(converted, static_cast<unsigned char>(*in)), inLeft);
        if (taken == 0) return false;
        in += taken;
        inLeft -= taken;
    }
    return true;
}

// The length of a UTF-8 sequence by its first byte.
std::size_t Utf8Length(unsigned char lead) { return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

QString DecodeShiftJis(std::string_view bytes)
{
    const Converter converter = OpenConverter();
    std::string decoded;
    Convert(converter.get(), bytes, decoded, [](std::string& text, unsigned char) {
        text.append(kReplacement);
        return std::size_t{1};
    });
    return QString::fromUtf8(decoded);
}

std::optional<std::string> EncodeShiftJis(const QString& text)
{
    const Converter converter = OpenConverter("CP932", "UTF-8");
    std::string encoded;
    if (!Convert(converter.get(), Utf8(text), encoded,
                 [](std::string&, unsigned char) { return std::size_t{0}; }))
        return std::nullopt;
    return encoded;
}

std::string EncodeShiftJisReplacing(const QString& text)
{
    const Converter converter = OpenConverter("CP932", "UTF-8");
    std::string encoded;
    Convert(converter.get(), Utf8(text), encoded, [](std::string& out, unsigned char lead) {
        out += '?';
        return Utf8Length(lead);
    });
    return encoded;
}
