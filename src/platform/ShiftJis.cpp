#include "ShiftJis.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr std::string_view kUnknown = "?";

struct IconvCloser {
    void operator()(iconv_t converter) const { iconv_close(converter); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

Converter OpenConverter(const char* to, const char* from)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::system_error(errno, std::generic_category(), "no CP932 converter");
    return Converter(converter);
}

// Converts the bytes; where a character cannot be converted, `replace` gives what stands for it
// and how many input bytes it takes.
template <class Replace>
std::string Convert(const Converter& converter, std::string_view bytes, Replace replace)
{
    std::string converted;
    std::array<char, 256> buffer;
    // iconv takes a non-const input pointer but never writes through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        const int error = errno;
        converted.append(buffer.data(), out);
        if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
        // EILSEQ or EINVAL (cut off at the end).
        const auto [replacement, taken] = replace(static_cast<unsigned char>(*in));
        converted.append(replacement);
        const std::size_t skipped = std::min(taken, inLeft);
        in += skipped;
        inLeft -= skipped;
    }
    return converted;
}

// The length of a UTF-8 sequence by its first byte.
std::size_t Utf8Length(unsigned char lead) { return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

}  // namespace

QString DecodeShiftJis(std::string_view bytes)
{
    // A byte that begins no character is skipped.
    return QString::fromUtf8(Convert(OpenConverter("UTF-8", "CP932"), bytes, [](unsigned char) {
        return std::pair{kReplacement, std::size_t{1}};
    }));
}

std::string EncodeShiftJis(const QString& text)
{
    return Convert(OpenConverter("CP932", "UTF-8"), text.toUtf8().toStdString(),
                   [](unsigned char lead) { return std::pair{kUnknown, Utf8Length(lead)}; });
}
