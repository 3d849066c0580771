// Reads arbitrary files through the script file reader and checks every line against a plain
// reading of the line rules. The input describes the file as runs of one byte, so that small
// inputs make huge lines and put CR, LF, Ctrl-Z and NUL on both sides of the reader's chunks. Its
// first byte sets a small bound on the bytes of a line kept, so that lines beyond it are common:
// those must read as the whole line reads.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "MemoryFile.h"
#include "scriptfile/ScriptFile.h"
#include "scriptfile/ScriptLine.h"

namespace {

// Sixteen of the reader's 64 KiB chunks.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Each three input bytes are one run: the byte, then its count less one (16 bits, low first).
std::string FileOf(const std::uint8_t* data, std::size_t size)
{
    std::string file;
    for (std::size_t i = 0; i + 3 <= size && file.size() < kMaxFileBytes; i += 3) {
        const std::size_t count = 1 + data[i + 1] + (std::size_t{data[i + 2]} << 8);
        file.append(count, static_cast<char>(data[i]));
    }
    return file;
}

// The line rules, byte by byte: CR ends a line and takes a LF right after it along; a LF alone
// stays in the line; Ctrl-Z ends the file; the end of the file ends a last line that has bytes.
std::vector<std::string> ExpectedLines(std::string_view file)
{
    file = file.substr(0, file.find('\x1A'));
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] != '\r') {
            line += file[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        if (i + 1 < file.size() && file[i + 1] == '\n') ++i;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// What the reader gives for a line beyond the bound means what the whole line means; a key cut at
// the bound is longer than any command's.
bool SameMeaning(const std::string& kept, const std::string& whole, std::size_t bound)
{
    if (whole.size() <= bound) return kept == whole;
    const ScriptLine a = ClassifyLine(kept), b = ClassifyLine(whole);
    const bool keys = a.key == b.key || (a.key.size() >= bound - 1 && b.key.size() >= bound - 1 &&
                                         a.key.compare(0, bound - 1, b.key, 0, bound - 1) == 0);
    return a.form == b.form && a.hasValue == b.hasValue && a.value == b.value && keys &&
           kept.size() <= bound + kMaxValueBytes + 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // Longer than any command's key, as the reader's own bound is by far.
    const std::size_t bound = 16 + data[0];
    const std::string bytes = FileOf(data + 1, size - 1);
    const MemoryFile memory(bytes);
    ScriptFile file(bound);
    if (!file.Open(memory.Path())) __builtin_trap();
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.push_back(file.ReadLine());
    if (!file.AtEnd() || !file.ReadLine().empty()) __builtin_trap();
    file.Close();
    const std::vector<std::string> expected = ExpectedLines(bytes);
    if (lines.size() != expected.size()) __builtin_trap();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!SameMeaning(lines[i], expected[i], bound)) __builtin_trap();
    return 0;
}
