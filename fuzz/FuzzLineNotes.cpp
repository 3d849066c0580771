// What batch mode's --verbose says about any line: the first input byte chooses how the line came
// out and whether it is the file's first, the rest is the line. Every note is valid UTF-8 (it
// goes to a terminal), a line with a LF always gets the unix2dos hint, and a line of ASCII
// without one that was understood gets no note at all.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "batch/LineNotes.h"
#include "scriptfile/ScriptFile.h"

namespace {

constexpr Obeyed kOutcomes[] = {Obeyed::Done, Obeyed::Forbidden, Obeyed::UnknownKey,
                                Obeyed::ValueMissing, Obeyed::ValueNotUnderstood};

bool IsAscii(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > ScriptFile::kMaxStreamLineBytes) return -1;
    const Obeyed obeyed = kOutcomes[data[0] % std::size(kOutcomes)];
    const bool firstLine = (data[0] & 0x80) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto notes = LineNotes(bytes, ClassifyLine(bytes), obeyed, firstLine);
    bool unixHint = false;
    for (const std::string& note : notes) {
        const QByteArray utf8 = QByteArray::fromStdString(note);
        if (QString::fromUtf8(utf8).toUtf8() != utf8) __builtin_trap();
        unixHint = unixHint || note.find("unix2dos") != std::string::npos;
    }
    if (unixHint != (bytes.find('\n') != std::string_view::npos)) __builtin_trap();
    if (obeyed == Obeyed::Done && IsAscii(bytes) && !unixHint && !notes.empty()) __builtin_trap();
    return 0;
}
