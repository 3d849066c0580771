// Opens arbitrary files as a file handed to the program to run, under names of every kind, from
// one descriptor as the program does, and checks what was decided against the bytes and the
// name: a picture's script only from a picture with one, within the bound; the user's own
// script only from what is no picture and not named as one, read from its first byte; a refusal
// only for a picture or a picture's name. The first input byte chooses the name.

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "MemoryFile.h"
#include "document/FigureFiles.h"
#include "document/PngText.h"
#include "document/ScriptPicture.h"
#include "scriptfile/ScriptFile.h"

namespace {

constexpr const char* kNames[] = {"script.txt",  "run",        "holiday.png", "HOLIDAY.PNG",
                                  "drawing.svg", "photo.Jpeg", "paper.pdf",   "film.webp",
                                  "scan.bmp",    "a.png.txt",  "svg",         "."};
constexpr std::string_view kPictureSuffixes[] = {".png", ".PNG",  ".svg", ".Jpeg",
                                                 ".pdf", ".webp", ".bmp"};

bool NamedAsPicture(std::string_view name)
{
    for (const std::string_view suffix : kPictureSuffixes)
        if (name.ends_with(suffix)) return true;
    return false;
}

// The first line of the bytes by the line rules: up to a CR or a Ctrl-Z.
std::string FirstLine(std::string_view bytes)
{
    return std::string(bytes.substr(0, bytes.find_first_of("\r\x1A")));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string name = kNames[data[0] % std::size(kNames)];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const MemoryFile memory(bytes);
    const int fd = ::open(memory.Path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) __builtin_trap();
    ScriptFile file;
    OpenedScript opened;
    try {
        opened = OpenScriptDescriptor(file, fd, name);
    } catch (const FigureFileError&) {
        if (!NamedAsPicture(name) && !bytes.starts_with(kPngSignature) &&
            bytes.find('<') == std::string_view::npos)
            __builtin_trap();
        return 0;
    }
    if (opened.error || !file.IsOpen()) __builtin_trap();
    if (opened.kind == ScriptKind::Own) {
        if (NamedAsPicture(name) || bytes.starts_with(kPngSignature)) __builtin_trap();
        if (!file.AtEnd() && file.ReadLine() != FirstLine(bytes)) __builtin_trap();
        return 0;
    }
    if (!bytes.starts_with(kPngSignature) && bytes.find('<') == std::string_view::npos)
        __builtin_trap();
    std::size_t read = 0;
    while (!file.AtEnd()) read += file.ReadLine().size();
    if (read > kMaxEmbeddedScriptBytes) __builtin_trap();
    return 0;
}
