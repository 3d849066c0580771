// Counts arbitrary stream data against a small line bound, cut into chunks where the input says,
// and checks the answer against the line rules read byte by byte: a line's bytes, not its end (a
// CR and a LF right after it), and nothing after a Ctrl-Z. Its first byte sets the bound, the
// second how the data is cut: every chunk as long as the bytes of the cut say, in turn.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scriptfile/LineBound.h"

namespace {

bool WithinByBytes(std::string_view data, std::size_t bound)
{
    std::size_t line = 0;
    for (std::size_t i = 0; i < data.size() && data[i] != '\x1A'; ++i) {
        if (data[i] != '\r') {
            if (++line > bound) return false;
            continue;
        }
        line = 0;
        if (i + 1 < data.size() && data[i + 1] == '\n') ++i;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    const std::size_t bound = data[0] % 32;
    const std::size_t cuts = 1 + data[1] % 8;
    if (size < 2 + cuts) return 0;
    const std::uint8_t* cut = data + 2;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2 + cuts), size - 2 - cuts);
    LineBound counted(bound);
    bool within = true;
    for (std::size_t at = 0, i = 0; at < bytes.size(); ++i) {
        const std::size_t length = 1 + cut[i % cuts] % 16;
        within = counted.Take(bytes.substr(at, length)) && within;
        at += length;
    }
    if (within != WithinByBytes(bytes, bound)) __builtin_trap();
    return 0;
}
