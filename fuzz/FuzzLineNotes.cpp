// What batch mode says about any line: the first input byte chooses how the line came out and
// whether it is the file's first, the rest is the line. Every note and hint is valid UTF-8 (it goes
// to a terminal); a line with a LF gets the unix2dos hint the first time and never again; a line
// of ASCII without one has no hint, and a line that was understood no note.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "batch/LineNotes.h"
#include "script/ScriptHints.h"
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

void MustBeUtf8(const std::string& text)
{
    const QByteArray utf8 = QByteArray::fromStdString(text);
    if (QString::fromUtf8(utf8).toUtf8() != utf8) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > ScriptFile::kMaxStreamLineBytes) return -1;
    const Obeyed obeyed = kOutcomes[data[0] % std::size(kOutcomes)];
    const std::int64_t number = (data[0] & 0x80) != 0 ? 1 : 2;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const ScriptLine line = ClassifyLine(bytes);
    const auto note = LineNote(bytes, line, obeyed, number);
    if (note) MustBeUtf8(*note);

    if (note && (obeyed == Obeyed::Done || obeyed == Obeyed::Forbidden)) __builtin_trap();

    ScriptHints hints;
    const auto told = hints.Take(bytes, line, number);
    bool unixHint = false;
    for (const ScriptHint& hint : told) {
        const std::string text = HintText(hint, "script.txt");
        MustBeUtf8(text);
        unixHint = unixHint || text.find("unix2dos script.txt") != std::string::npos;
    }
    const bool feeds = bytes.find('\n') != std::string_view::npos;
    if (unixHint != feeds) __builtin_trap();
    if (IsAscii(bytes) && !feeds && !told.empty()) __builtin_trap();
    // Told once a file.
    if (!hints.Take(bytes, line, number + 1).empty()) __builtin_trap();
    return 0;
}
