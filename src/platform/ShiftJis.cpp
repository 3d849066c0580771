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

Converter OpenConverter()
{
    iconv_t converter = iconv_open("UTF-8", "CP932");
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
