// Feeds arbitrary bytes through everything a script line goes through before its command runs:
// line splitting, line forms, both number readings and the line-width text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/NumberReading.h"
#include "scriptfile/LineSplitter.h"
#include "scriptfile/LineWidthText.h"
#include "scriptfile/ScriptLine.h"

namespace {

void ReadNumbers(std::string_view text)
{
    ReadInteger(text);
    try {
        const Real real = ReadReal(text);
        if (std::isnan(real)) __builtin_trap();
        const double stored = num::Store(real);
        const std::string width = FormatLineWidth(stored);
        // Reading the text back must give the value to two decimals (or to 18 digits).
        const Real back = ReadReal(width);
        const Real tolerance = 0.0050001L + std::fabs(static_cast<Real>(stored)) * 1e-17L;
        if (!(std::fabs(back - stored) <= tolerance)) __builtin_trap();
    } catch (const FloatError&) {
        // Overflow is one of the readings' outcomes.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
    LineSplitter lines(source);
    while (!lines.AtEnd()) {
        const std::string line = lines.ReadLine();
        const ScriptLine parsed = ClassifyLine(line);
        if (parsed.value.size() > kMaxValueBytes) __builtin_trap();
        if (parsed.hasValue) ReadNumbers(parsed.value);
        // The control window's boxes have no 100-byte cut: read whole lines as well.
        ReadNumbers(line);
    }
    return 0;
}
