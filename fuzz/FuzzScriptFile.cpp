// Reads arbitrary files through the script file reader and checks every line against a plain
// reading of the line rules. The input describes the file as runs of one byte, so that small
// inputs make huge lines and put CR, LF, Ctrl-Z and NUL on both sides of the reader's chunks.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ScriptFile.h"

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

// The file as a regular file in memory, reached by a path.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes) : fd_(memfd_create("script", MFD_CLOEXEC))
    {
        if (fd_ < 0) __builtin_trap();
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) __builtin_trap();
            done += static_cast<std::size_t>(n);
        }
    }
    ~MemoryFile() { close(fd_); }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = FileOf(data, size);
    const MemoryFile memory(bytes);
    ScriptFile file;
    if (!file.Open(memory.Path())) __builtin_trap();
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.push_back(file.ReadLine());
    if (!file.AtEnd() || !file.ReadLine().empty()) __builtin_trap();
    file.Close();
    if (lines != ExpectedLines(bytes)) __builtin_trap();
    return 0;
}
