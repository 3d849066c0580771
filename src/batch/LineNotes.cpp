/*
 * Turns the outcome of one script line into a Japanese sentence for the reader, or into nothing
 * when there is nothing to explain. The outcome picks the wording, and for an unknown key the
 * key's own spelling picks it further.
 */
#include "batch/LineNotes.h"

#include "platform/text/ShiftJis.h"
#include "script/ScriptHints.h"

namespace {

// Enough of a key to recognise it.
constexpr std::size_t kShownKeyBytes = 40;

std::string Shown(std::string_view key)
{
    // The cut counts bytes, not characters, so a two-byte character can be split at byte 40; a key
    // of exactly 40 bytes is shown whole.
    const bool cut = key.size() > kShownKeyBytes;
    std::string text = DecodeShiftJis(key.substr(0, kShownKeyBytes)).toStdString();
    return cut ? text + "…" : text;
}

std::string UnknownKeyNote(const std::string& key)
{
    if (key == "EXIT")
        return "スクリプトを終えるのは、大文字の EXIT だけの行です（exit や EXIT=1 は読めません）";
    if (key.starts_with('#')) return "# がコメントになるのは行の最初の桁だけです";
    if (key.ends_with(' ') || key.ends_with('\t'))
        return "= の前に空白があります: 「" + Shown(key) +
               "=」は読めません（N1=5 のように書きます）";
    return "「" + Shown(key) + "」というコマンドはありません";
}

}  // namespace

std::optional<std::string> LineNote(std::string_view bytes, const ScriptLine& line, Obeyed obeyed,
                                    std::int64_t number)
{
    switch (obeyed) {
    case Obeyed::Done:
    case Obeyed::Forbidden: return std::nullopt;
    case Obeyed::UnknownKey:
        // The byte-order mark's own hint says why.
        if (BeginsWithByteOrderMark(bytes, number)) return std::nullopt;
        return UnknownKeyNote(line.key);
    case Obeyed::ValueMissing: return "「" + Shown(line.key) + "」には = と値が要ります";
    case Obeyed::ValueNotUnderstood: return "「" + Shown(line.key) + "」の値が読めません";
    }
    // Every case above returns, so this line serves only a value that none of them names.
    return std::nullopt;
}
